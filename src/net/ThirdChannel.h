#pragma once
// ThirdChannel: the bridge to the distribution channel's native code: channel login and
// logout, QQ login, WX/QQ sharing, joining a QQ group, reporting the player's role, and room
// invitation tokens. Calls go to named methods of the platform's current activity
// (engine::NativePlayer); results come back as messages by name to the component on the scene
// object "ThirdChannel" (the native side addresses it by that exact name), which forwards them
// to the script table "Channel", looked up as a global at each callback through the
// channelTable hook that the layer starting the scripts sets.
//
// It also keeps the channel configuration ("channel.json": the raw text for the scripts, the
// parsed Config for the host) and composes the shared picture "share.png": a capture of the
// camera "NameCanvas/NameCamera"'s target texture with the QR code of the shared link drawn in
// when the configuration opens invitations.
//
// All state is static; the component exists once. Threading: main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/math/Color32.h"
#include "script/ScriptRef.h"

namespace engine {
class NativeActivity;
class Texture2D;
}  // namespace engine

namespace host {

class ThirdChannel final : public engine::Component {
public:
    struct Config {
        std::string name;
        std::int32_t id = 0;
        bool openInviteRoom = false;
    };
    static constexpr const char* kDefaultConfigText =
        "{\"name\":\"官方渠道\",\"id\":1,\"loginMode\":7,\"openInviteRoom\":true}";

    ThirdChannel();
    const char* TypeName() const override { return "ThirdChannel"; }

    // Stores the text and parses it into the Config; a text that is no JSON object of the
    // Config's shape is logged and changes nothing.
    static void LoadConfig(const std::string& text);
    // Finds or makes the "ThirdChannel" object, then takes the invitation token the native
    // side may hold.
    static void Init();
    static void Login();
    static void Logout();
    static void QQLogin();
    static bool isWXAppInstalled();
    static bool isQQInstalled();
    static void JoinQQGroup(const std::string& key);
    static void ShareImage(const std::string& url, int qrCodeX, int qrCodeY, const std::string& tile,
                           const std::string& description, int scene);
    static void ShareWebpage(const std::string& url, const std::string& tile, const std::string& description, int scene);
    static void SubmitRoleData(const std::string& playerId, const std::string& playerName, int playerLv,
                               const std::string& createTime, const std::string& zoneId, const std::string& zoneName);

    // The QR code of the text, width * height pixels, rows from the bottom up, every module at
    // least `margin` pixels from the edges.
    static std::vector<engine::Color32> QRCode(const std::string& textForEncoding, int width, int height,
                                               int margin = 0);
    // True unless the preference "LoginType" is 2 (QQ).
    static bool IsUseWXShare();
    // Writes "share.png": the background, with the QR block of `url` at (qrCodeX, qrCodeY)
    // when the configuration opens invitations. Returns the file's path ("" when it could not
    // be written, which is logged).
    static std::string GenShareImage(const std::string& url, int qrCodeX, int qrCodeY, const engine::Texture2D& backgroundTex);

    // Native callbacks (also reachable as messages by these names).
    void Kra_OnInviteRoom(const std::string& args);
    void Kra_OnLoginSucceed(const std::string& result);
    void Kra_OnLoginFailed(const std::string& result);
    void Kra_OnLogout();
    void Kra_OnWXShareSucceed(const std::string& args);
    void Kra_OnWXShareFailed(const std::string& args);
    void QQ_OnLoginSucceed(const std::string& result);

    // The running scripts' global "Channel"; unset or invalid when no script runs (the
    // callbacks are then logged as undelivered). Wiring, so Reset() keeps it.
    static inline std::function<script::ScriptTable()> channelTable;

    static inline std::string config = kDefaultConfigText;
    static const Config& GetConfig() { return _config; }
    static ThirdChannel* tc() { return _tc.Get(); }

    // Back to the defaults, without component or cached activity (tests).
    static void Reset();

protected:
    void Awake() override;
    void Update() override;

private:
    static engine::NativeActivity& _Activity();
    static Config _DefaultConfig() { return Config{"官方渠道", 1, false}; }
    void _ShareImage(const std::string& url, int qrCodeX, int qrCodeY, const std::string& tile,
                     const std::string& description, int scene);

    static inline Config _config = _DefaultConfig();
    static inline engine::ObjectRef<ThirdChannel> _tc;
    static inline engine::NativeActivity* _currentActivity = nullptr;
};

}  // namespace host
