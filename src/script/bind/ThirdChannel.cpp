/*
 * Exposes the third-party channel component to Lua. Requests such as login, sharing and role data
 * are static functions called on the class, while the Kra_ and QQ_ handlers are methods and need a
 * component object, which scripts can get from tc.
 */
#include "net/ThirdChannel.h"

#include "script/bind/BindSupport.h"
#include "script/bind/Bindings.h"

namespace host::bind {

void ThirdChannel(lua_State* L) {
    using T = host::ThirdChannel;
    // Reading config returns the current static value and assigning replaces it as a whole; the
    // setter owns its string, so it can move it. tc is read-only and evaluated again on each read.
    script::ClassBuilder<T, engine::Component>(L, "ThirdChannel")
        .Static("LoadConfig", &T::LoadConfig)
        .Static("Init", &T::Init)
        .Static("Login", &T::Login)
        .Static("Logout", &T::Logout)
        .Static("QQLogin", &T::QQLogin)
        .Static("isWXAppInstalled", &T::isWXAppInstalled)
        .Static("isQQInstalled", &T::isQQInstalled)
        .Static("JoinQQGroup", &T::JoinQQGroup)
        .Static("ShareImage", &T::ShareImage)
        .Static("ShareWebpage", &T::ShareWebpage)
        .Static("SubmitRoleData", &T::SubmitRoleData)
        .StaticProperty("config", [] { return T::config; }, [](std::string text) { T::config = std::move(text); })
        .StaticReadOnly("tc", [] { return T::tc(); })
        .Method("Kra_OnInviteRoom", &T::Kra_OnInviteRoom)
        .Method("Kra_OnLoginSucceed", &T::Kra_OnLoginSucceed)
        .Method("Kra_OnLoginFailed", &T::Kra_OnLoginFailed)
        .Method("Kra_OnLogout", &T::Kra_OnLogout)
        .Method("Kra_OnWXShareSucceed", &T::Kra_OnWXShareSucceed)
        .Method("Kra_OnWXShareFailed", &T::Kra_OnWXShareFailed)
        .Method("QQ_OnLoginSucceed", &T::QQ_OnLoginSucceed);
}

}  // namespace host::bind
