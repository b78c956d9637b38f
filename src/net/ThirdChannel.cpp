/*
 * Passes calls from the host and scripts to the native activity, and native messages back to the
 * script table. Outgoing calls are static and go through _Activity, which looks the activity up
 * once and caches it. Incoming messages are bound by name in Awake, reach a member callback and
 * mostly go on through Forward to a function of the script table. Init must come before
 * ShareImage, which needs the component; the other outgoing calls need only the activity. The
 * channel configuration is static too and is replaced as a whole or not at all.
 */
#include "net/ThirdChannel.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/device/NativeActivity.h"
#include "engine/device/QrCode.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"

namespace host {

namespace {

// Reads an argument that is not a string as empty text. The empty string is static because the
// result is a reference.
const std::string& ArgText(const engine::MessageArg& arg) {
    static const std::string kEmpty;
    const auto* s = std::get_if<std::string>(&arg);
    return s ? *s : kEmpty;
}

// The global table "Channel" of the running scripts; invalid when there is none.
script::ScriptTable ChannelTable() { return ThirdChannel::channelTable ? ThirdChannel::channelTable() : script::ScriptTable(); }

// Calls Channel[function](args...) as a plain function; a table without that function is an
// error in the log, as a failed script call would be.
template <class... A>
void CallChannel(const script::ScriptTable& channel, const char* function, A&&... args) {
    script::ScriptResult r = channel.CallPlain(function, std::forward<A>(args)...);
    if (r.status == script::ScriptResult::Status::Missing)
        engine::Log::Errorf("Channel.{} is not a function", function);
}

// Looks the table up anew on each call, so a callback reaches whichever scripts run at that
// moment. Without a valid table it logs missingError and drops the message.
template <class... A>
void Forward(const char* function, const char* missingError, A&&... args) {
    script::ScriptTable channel = ChannelTable();
    if (!channel.IsValid()) {
        engine::Log::Error(missingError);
        return;
    }
    CallChannel(channel, function, std::forward<A>(args)...);
}

}  // namespace

ThirdChannel::ThirdChannel() = default;

// The strings are the names the native side sends to, so renaming one cuts off that callback. The
// logout message ignores its argument.
void ThirdChannel::Awake() {
    RegisterMessage("Kra_OnInviteRoom", [this](const engine::MessageArg& a) { Kra_OnInviteRoom(ArgText(a)); });
    RegisterMessage("Kra_OnLoginSucceed", [this](const engine::MessageArg& a) { Kra_OnLoginSucceed(ArgText(a)); });
    RegisterMessage("Kra_OnLoginFailed", [this](const engine::MessageArg& a) { Kra_OnLoginFailed(ArgText(a)); });
    RegisterMessage("Kra_OnLogout", [this](const engine::MessageArg&) { Kra_OnLogout(); });
    RegisterMessage("Kra_OnWXShareSucceed", [this](const engine::MessageArg& a) { Kra_OnWXShareSucceed(ArgText(a)); });
    RegisterMessage("Kra_OnWXShareFailed", [this](const engine::MessageArg& a) { Kra_OnWXShareFailed(ArgText(a)); });
    RegisterMessage("QQ_OnLoginSucceed", [this](const engine::MessageArg& a) { QQ_OnLoginSucceed(ArgText(a)); });
}

void ThirdChannel::Update() {
    // The Android back button arrives as Escape.
    if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) Logout();
}

void ThirdChannel::Reset() {
    config = kDefaultConfigText;
    _config = _DefaultConfig();
    // Drops only the reference: the scene object stays, and a later Init finds it again by name.
    _tc.Reset();
    _currentActivity = nullptr;
}

void ThirdChannel::LoadConfig(const std::string& text) {
    // With exceptions turned off, malformed text yields a discarded value, which the next test
    // catches.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::Log::Error("ThirdChannel.LoadConfig: the channel configuration is not a JSON object; keeping the current one");
        return;
    }
    // Starts from the Config's member defaults, not from the current values, so a key that is
    // absent or null is reset. {"id":7} gives an empty name, id 7 and openInviteRoom false. Keys
    // not read here, such as loginMode, are not checked and survive only in the raw text.
    Config parsed;
    auto bad = [](const char* key, const char* what) {
        engine::Log::Errorf("ThirdChannel.LoadConfig: \"{}\" must be {}; keeping the current configuration", key, what);
    };
    if (auto it = j.find("name"); it != j.end() && !it->is_null()) {
        if (!it->is_string()) return bad("name", "a string");
        parsed.name = it->get<std::string>();
    }
    if (auto it = j.find("id"); it != j.end() && !it->is_null()) {
        // The type test comes first because get would throw on a string. 2147483647 is accepted
        // and 2147483648 refused; 1.0 is refused as well, being a floating-point number in JSON.
        if (!it->is_number_integer() || it->get<long long>() < std::numeric_limits<std::int32_t>::min() ||
            it->get<long long>() > std::numeric_limits<std::int32_t>::max())
            return bad("id", "a 32-bit integer");
        parsed.id = static_cast<std::int32_t>(it->get<long long>());
    }
    if (auto it = j.find("openInviteRoom"); it != j.end() && !it->is_null()) {
        if (!it->is_boolean()) return bad("openInviteRoom", "true or false");
        parsed.openInviteRoom = it->get<bool>();
    }
    // Reached only when every check has passed, so the raw text and the parsed values change
    // together.
    config = text;
    _config = std::move(parsed);
}

void ThirdChannel::Init() {
    engine::GameObject* go = engine::GameObject::Find("ThirdChannel");
    if (!go) {
        go = engine::GameObject::Create("ThirdChannel");
        _tc = go->AddComponent<ThirdChannel>();
        engine::DontDestroyOnLoad(go);
    } else {
        // An object already in the scene is reused, and gets the component only if it lacks one; a
        // second Init therefore adds nothing.
        ThirdChannel* existing = go->GetComponent<ThirdChannel>();
        _tc = existing ? existing : go->AddComponent<ThirdChannel>();
    }
    // Fetches an invitation that may have arrived before the component existed to receive the
    // message. It must follow the setting of _tc, through which the token takes the same path as a
    // message would.
    std::optional<std::string> token = _Activity().CallString("GetInviteRoomToken");
    if (token && !token->empty()) _tc->Kra_OnInviteRoom(*token);
}

engine::NativeActivity& ThirdChannel::_Activity() {
    // Cached until Reset, so a later change of the player's current activity is not noticed here.
    if (!_currentActivity) _currentActivity = engine::NativePlayer::currentActivity();
    return *_currentActivity;
}

// --- calls to the native side --------------------------------------------------------------

void ThirdChannel::Login() { _Activity().Call("Login"); }
void ThirdChannel::Logout() { _Activity().Call("Logout"); }
void ThirdChannel::QQLogin() { _Activity().Call("QQLogin"); }
bool ThirdChannel::isWXAppInstalled() { return _Activity().CallBool("isWXAppInstalled"); }
bool ThirdChannel::isQQInstalled() { return _Activity().CallBool("isQQInstalled"); }
void ThirdChannel::JoinQQGroup(const std::string& key) { _Activity().Call("JoinQQGroup", {key}); }

bool ThirdChannel::IsUseWXShare() { return engine::Prefs::GetInt("LoginType", 0) != 2; }

void ThirdChannel::ShareWebpage(const std::string& url, const std::string& tile, const std::string& description,
                                int scene) {
    // Both native methods receive the same four arguments in the same order. A "LoginType" of 2
    // selects QQShareWebpage; other values, or none, select ShareWebpage.
    _Activity().Call(IsUseWXShare() ? "ShareWebpage" : "QQShareWebpage", {url, tile, description, scene});
}

void ThirdChannel::ShareImage(const std::string& url, int qrCodeX, int qrCodeY, const std::string& tile,
                              const std::string& description, int scene) {
    ThirdChannel* runner = _tc.Get();
    // Unlike the other calls, this one needs the component: _ShareImage is a member and reports a
    // failed capture or write through the component's own callback.
    if (!runner) throw std::runtime_error("ThirdChannel.ShareImage needs ThirdChannel.Init first");
    runner->_ShareImage(url, qrCodeX, qrCodeY, tile, description, scene);
}

void ThirdChannel::SubmitRoleData(const std::string& playerId, const std::string& playerName, int playerLv,
                                  const std::string& createTime, const std::string& zoneId, const std::string& zoneName) {
    // The level is sent as text, 35 as "35", so the native method receives six strings.
    _Activity().Call("SubmitRoleData", {playerId, playerName, std::to_string(playerLv), createTime, zoneId, zoneName});
}

std::vector<engine::Color32> ThirdChannel::QRCode(const std::string& textForEncoding, int width, int height,
                                                  int margin) {
    return engine::QrCode::Render(textForEncoding, width, height, margin);
}

// --- callbacks from the native side --------------------------------------------------------

void ThirdChannel::Kra_OnInviteRoom(const std::string& args) {
    engine::Log::Info("Kra_OnJoinRoom room=" + args);
    // Stored before the table is looked up, so the token is kept whether or not scripts are
    // running. Forward is not used because a missing table is expected here and should not be
    // logged as an error.
    engine::Prefs::SetString("InviteRoom", args);
    // Before the scripts run there is no table: the token waits under "InviteRoom".
    if (script::ScriptTable channel = ChannelTable(); channel.IsValid()) CallChannel(channel, "onJoinRoom", args);
}

void ThirdChannel::Kra_OnLoginSucceed(const std::string& result) {
    Forward("onLoginSucceed", "Kra_LoginSucceed no find lua Channel", result);
}

void ThirdChannel::Kra_OnLoginFailed(const std::string& result) {
    Forward("onLoginFailed", "Kra_OnLoginFailed no find lua Channel", result);
}

void ThirdChannel::Kra_OnLogout() { Forward("onLogout", "Kra_OnLogout no find lua Channel"); }

void ThirdChannel::Kra_OnWXShareSucceed(const std::string& args) {
    engine::Log::Info("Kra_OnWXShareSucceed");
    Forward("onWXShareSucceed", "Kra_OnWXShareSucceed no find lua Channel", args);
}

// Also called directly by _ShareImage, with an empty text, when the picture could not be captured
// or written; the scripts then handle that like a failure reported by the native side.
void ThirdChannel::Kra_OnWXShareFailed(const std::string& args) {
    engine::Log::Info("Kra_OnWXShareFailed");
    Forward("onWXShareFailed", "Kra_OnWXShareFailed no find lua Channel", args);
}

void ThirdChannel::QQ_OnLoginSucceed(const std::string& result) {
    // The script function keeps the QQ_ prefix, which sets it apart from the onLoginSucceed that
    // Kra_OnLoginSucceed calls.
    Forward("QQ_onLoginSucceed", "QQ_OnLoginSucceed no find lua Channel", result);
}

}  // namespace host
