#pragma once
// ChannelSimulator: the Linux stand-in for the distribution channel's native code, as the
// current activity. A JSON script says, per native method, what the call answers and which
// callbacks the native side then sends to a scene object, with which string, after how long:
//
//   { "methods": {
//       "isWXAppInstalled": { "returns": true },
//       "GetInviteRoomToken": { "returns": "room-42" },
//       "Login": { "callbacks": [ { "method": "Kra_OnLoginSucceed", "arg": "{\"uid\":\"7\"}",
//                                    "after": 0.5 } ] },
//       "ShareWebpage": { "callbacks": [ { "method": "Kra_OnWXShareSucceed", "arg": "{0}" } ] } } }
//
// "returns" is null (or absent), a boolean or a string. A callback's "object" defaults to
// "ThirdChannel"; "arg" null or absent sends no argument; "{0}", "{1}"... in it stand for the
// call's arguments as text; "after" is seconds of engine time (default 0). Callbacks go through
// NativeMessages, so they arrive on the main thread in a later frame.
//
// Every call is logged ("native Login()") and recorded for tests. Without a script, or for a
// method the script does not name, the call answers nothing. A script that cannot be read or
// does not have this shape is refused with a clear log line and the previous one stays.
// Threading: main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/device/NativeActivity.h"

namespace engine {

class ChannelSimulator final : public NativeActivity {
public:
    struct Callback {
        std::string object = "ThirdChannel";
        std::string method;
        std::optional<std::string> arg;
        double after = 0;
    };
    struct Method {
        NativeAnswer returns;
        std::vector<Callback> callbacks;
    };
    struct CallRecord {
        std::string method;
        std::vector<NativeArg> args;
    };

    static ChannelSimulator& Shared();

    bool LoadFile(const std::string& path);
    // false with the reason in `error` (nothing changed).
    bool LoadText(std::string_view json, std::string& error);
    // Back to no script; the call record stays.
    void ClearScript() { _methods.clear(); _source.clear(); }
    // Where the script came from ("" without one).
    const std::string& Source() const { return _source; }

    NativeAnswer Invoke(std::string_view method, std::span<const NativeArg> args) override;

    const std::vector<CallRecord>& Calls() const { return _calls; }
    int CallCount(std::string_view method) const;
    // The arguments of the latest call of `method`, or nothing.
    std::optional<std::vector<NativeArg>> LastArgs(std::string_view method) const;
    void ClearCalls() { _calls.clear(); }

    // "{0}" etc. replaced by the arguments as text; other text kept as it is.
    static std::string Substitute(std::string_view text, std::span<const NativeArg> args);

private:
    std::unordered_map<std::string, Method> _methods;
    std::string _source;
    std::vector<CallRecord> _calls;
};

}  // namespace engine
