/*
 * Maps the seven manifest strings to and from JSON through one table of member names and field
 * pointers. Parse and ToJson both walk that table, so a field added there is read and written
 * alike. Parse starts from a default-constructed record, whose URLs come from Settings, and
 * overwrites what the text supplies.
 */
#include "update/UpdateInfo.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Settings.h"

namespace host {

namespace {

// Declaration order; the writer walks this table so the member order never drifts.
struct Member {
    const char* name;
    // A pointer to member lets one loop reach each field of whichever record it is applied to.
    std::string UpdateInfo::*field;
};
constexpr Member kMembers[] = {
    {"appVer", &UpdateInfo::appVer},         {"appUrl", &UpdateInfo::appUrl},
    {"resVer", &UpdateInfo::resVer},         {"updateUrl", &UpdateInfo::updateUrl},
    {"updateUrl2", &UpdateInfo::updateUrl2}, {"testUpdateUrl", &UpdateInfo::testUpdateUrl},
    {"gateUrl", &UpdateInfo::gateUrl},
};

}  // namespace

// gateUrl gets no default here and stays empty.
UpdateInfo::UpdateInfo() {
    std::string base = DefaultBaseUrl();
    appUrl = base;
    updateUrl = base;
    updateUrl2 = base;
    testUpdateUrl = base;
}

std::string UpdateInfo::DefaultBaseUrl() {
    // A setting that ends in "//" loses both slashes, and one made of slashes alone gives an empty
    // string.
    std::string base = engine::Settings::GetString(engine::Settings::UpdateBaseUrl);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::optional<UpdateInfo> UpdateInfo::Parse(std::string_view text, std::string& error) {
    error.clear();
    // With exceptions off, bad text yields a discarded value, which is tested next.
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        error = "the text is not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "the JSON text is not an object";
        return std::nullopt;
    }
    UpdateInfo info;
    for (const Member& m : kMembers) {
        auto it = doc.find(m.name);
        if (it == doc.end()) continue;
        if (!it->is_string()) {
            error = std::string("the member \"") + m.name + "\" is not a string";
            return std::nullopt;
        }
        info.*m.field = it->get<std::string>();
    }
    return info;
}

std::string UpdateInfo::ToJson() const {
    // nlohmann's object type sorts keys; an ordered_json keeps insertion order.
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (const Member& m : kMembers) doc[m.name] = this->*m.field;
    return doc.dump();
}

}  // namespace host
