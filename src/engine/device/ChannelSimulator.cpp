/*
 * Checks a JSON script of native methods and replays it: a call is logged and recorded, then
 * looked up by name, its callbacks queued with NativeMessages and its scripted answer returned.
 * Loading runs from LoadFile to LoadText to ParseMethod and ParseCallback, with the place in the
 * script handed down for the error text. The script and the call record are separate state, so
 * loading a script leaves the recorded calls alone.
 */
#include "engine/device/ChannelSimulator.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/device/NativeMessages.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// The refusals use the comma operator: the message is assigned to `error`, then false is returned.
// `out` may be half filled by then, so a caller must drop it on false. Keys not looked up here are
// ignored.
bool ParseCallback(const Json& j, const std::string& where, ChannelSimulator::Callback& out, std::string& error) {
    if (!j.is_object()) return error = where + " is not an object", false;
    auto method = j.find("method");
    if (method == j.end() || !method->is_string() || method->get<std::string>().empty())
        return error = where + ".method must be a non-empty string", false;
    out.method = method->get<std::string>();
    if (auto o = j.find("object"); o != j.end()) {
        if (!o->is_string() || o->get<std::string>().empty()) return error = where + ".object must be a non-empty string", false;
        out.object = o->get<std::string>();
    }
    // A null argument counts as absent, while an empty string is kept and passed on as one. A null
    // "object" or "after" is refused.
    if (auto a = j.find("arg"); a != j.end() && !a->is_null()) {
        if (!a->is_string()) return error = where + ".arg must be a string or null", false;
        out.arg = a->get<std::string>();
    }
    if (auto t = j.find("after"); t != j.end()) {
        if (!t->is_number() || !std::isfinite(t->get<double>()) || t->get<double>() < 0)
            return error = where + ".after must be a number of seconds, 0 or more", false;
        out.after = t->get<double>();
    }
    return true;
}

bool ParseMethod(const Json& j, const std::string& where, ChannelSimulator::Method& out, std::string& error) {
    if (!j.is_object()) return error = where + " is not an object", false;
    if (auto r = j.find("returns"); r != j.end()) {
        if (r->is_boolean()) out.returns = r->get<bool>();
        else if (r->is_string()) out.returns = r->get<std::string>();
        else if (!r->is_null()) return error = where + ".returns must be null, a boolean or a string", false;
    }
    if (auto c = j.find("callbacks"); c != j.end()) {
        if (!c->is_array()) return error = where + ".callbacks must be an array", false;
        for (std::size_t i = 0; i < c->size(); ++i) {
            ChannelSimulator::Callback cb;
            if (!ParseCallback((*c)[i], where + ".callbacks[" + std::to_string(i) + "]", cb, error)) return false;
            out.callbacks.push_back(std::move(cb));
        }
    }
    return true;
}

std::string Describe(std::string_view method, std::span<const NativeArg> args) {
    std::string s(method);
    s += '(';
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) s += ", ";
        if (std::holds_alternative<std::string>(args[i])) s += '"' + std::get<std::string>(args[i]) + '"';
        else s += NativeArgText(args[i]);
    }
    return s + ')';
}

}  // namespace

ChannelSimulator& ChannelSimulator::Shared() {
    static ChannelSimulator simulator;
    return simulator;
}

bool ChannelSimulator::LoadFile(const std::string& path) {
    auto text = Files::ReadAllText(path);
    if (!text) {
        Log::Errorf("channel simulator: cannot read {}: {}", path, Files::LastError());
        return false;
    }
    std::string error;
    if (!LoadText(*text, error)) {
        Log::Errorf("channel simulator: {} refused: {}", path, error);
        return false;
    }
    // Replaces the "(text)" that LoadText has just set, so this must come after it.
    _source = path;
    Log::Infof("channel simulator: {} methods from {}", _methods.size(), path);
    return true;
}

bool ChannelSimulator::LoadText(std::string_view json, std::string& error) {
    Json root = Json::parse(json, nullptr, false);
    if (root.is_discarded()) return error = "not valid JSON", false;
    if (!root.is_object()) return error = "the script is not a JSON object", false;
    // Built aside and moved into place only after the last entry has passed, so a refusal halfway
    // leaves the old script whole. Without a "methods" key the script is accepted and is empty.
    std::unordered_map<std::string, Method> methods;
    if (auto m = root.find("methods"); m != root.end()) {
        if (!m->is_object()) return error = "\"methods\" must be an object", false;
        for (const auto& [name, entry] : m->items()) {
            Method method;
            if (!ParseMethod(entry, "methods." + name, method, error)) return false;
            methods.emplace(name, std::move(method));
        }
    }
    _methods = std::move(methods);
    _source = "(text)";
    return true;
}

NativeAnswer ChannelSimulator::Invoke(std::string_view method, std::span<const NativeArg> args) {
    Log::Info("native " + Describe(method, args));
    // Recorded before the lookup, so calls of methods without a script count too. The arguments
    // are copied because the span is only a view of the caller's data.
    _calls.push_back({std::string(method), std::vector<NativeArg>(args.begin(), args.end())});
    auto it = _methods.find(std::string(method));
    if (it == _methods.end()) return {};
    for (const Callback& cb : it->second.callbacks) {
        std::optional<std::string> arg;
        // Filled in now, since `args` cannot be kept until the callback is due. Without a scripted
        // argument `arg` stays empty.
        if (cb.arg) arg = Substitute(*cb.arg, args);
        NativeMessages::SendAfter(cb.after, cb.object, cb.method, std::move(arg));
    }
    return it->second.returns;
}

int ChannelSimulator::CallCount(std::string_view method) const {
    int n = 0;
    for (const CallRecord& c : _calls) n += c.method == method;
    return n;
}

std::optional<std::vector<NativeArg>> ChannelSimulator::LastArgs(std::string_view method) const {
    for (auto it = _calls.rbegin(); it != _calls.rend(); ++it)
        if (it->method == method) return it->args;
    return std::nullopt;
}

std::string ChannelSimulator::Substitute(std::string_view text, std::span<const NativeArg> args) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            // At most three digits are taken, so std::stoul gets a short number that cannot
            // overflow. With one argument "7", `uid={0}` gives `uid=7`, while `{1}` and `{0000}`
            // stay as written.
            std::size_t j = i + 1;
            while (j < text.size() && j - i <= 3 && text[j] >= '0' && text[j] <= '9') ++j;
            if (j > i + 1 && j < text.size() && text[j] == '}') {
                const std::size_t n = std::stoul(std::string(text.substr(i + 1, j - i - 1)));
                if (n < args.size()) {
                    out += NativeArgText(args[n]);
                    // Jumps to the closing brace, and the loop's step passes it. Inserted text is
                    // not scanned again, so a `{1}` inside an argument stays literal.
                    i = j;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace engine
