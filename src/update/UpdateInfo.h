#pragma once
// UpdateInfo: the record of a version manifest ("update.json"): the app and resource versions
// it describes and the update base URLs. UpdateDownload::UpdateInfo names the same type.
//
// Reading maps JSON members to fields by name: members may come in any order, a missing one
// keeps its default, members of other names are ignored. A member that is present but not a
// string, or text that is not a JSON object, is damage: Parse reports it and gives nothing.
// Writing emits all seven members in declaration order, compactly (no white space).
//
// The four URL fields default to the "updateBaseUrl" setting; a base URL never ends in "/"
// (callers append "/" and a file name).
// Threading: a value type; Parse and ToJson touch no shared state except reading Settings.
#include <optional>
#include <string>
#include <string_view>

namespace host {

struct UpdateInfo {
    UpdateInfo();

    std::string appVer = "1.0.1";
    std::string appUrl;
    std::string resVer = "1.0.1";
    std::string updateUrl;
    std::string updateUrl2;
    std::string testUpdateUrl;
    std::string gateUrl;

    bool operator==(const UpdateInfo&) const = default;

    // The default update base URL: the "updateBaseUrl" setting with any trailing '/' removed.
    static std::string DefaultBaseUrl();

    // The record in `text`, or nullopt with the reason in `error`.
    static std::optional<UpdateInfo> Parse(std::string_view text, std::string& error);
    // The compact JSON text of all seven members in declaration order.
    std::string ToJson() const;
};

}  // namespace host
