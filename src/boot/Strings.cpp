/*
 * Turns the launcher's text file into a record by laying its string members over the built-in
 * defaults, one key at a time through Take.
 */
#include "boot/Strings.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"

namespace host {

namespace {

void Take(const nlohmann::json& j, const char* key, std::string& field) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_string())
        field = it->get<std::string>();
    else
        engine::Log::Warningf("strings.json: \"{}\" is not a string; the default text stays", key);
}

}  // namespace

Strings Strings::Parse(std::string_view jsonText) {
    Strings s;
    // With exceptions switched off, malformed text yields a discarded value, which is not an
    // object either, so the test below covers both cases.
    nlohmann::json j = nlohmann::json::parse(jsonText, nullptr, false);
    if (!j.is_object()) {
        engine::Log::Error("strings.json is not a JSON object; the default launcher texts are used");
        return s;
    }
    Take(j, "checkapp", s.checkapp);
    Take(j, "checkres", s.checkres);
    Take(j, "downloadres", s.downloadres);
    Take(j, "decompressres", s.decompressres);
    Take(j, "needupdateapp", s.needupdateapp);
    Take(j, "needupdateres", s.needupdateres);
    Take(j, "retryres", s.retryres);
    return s;
}

const Strings& Strings::Current() {
    // Built on the first call and kept until the process ends, so the returned reference never
    // dangles.
    static const Strings defaults;
    return Inst ? *Inst : defaults;
}

}  // namespace host
