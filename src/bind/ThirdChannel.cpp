#include "net/ThirdChannel.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// The native side's callbacks (Kra_On..., QQ_OnLoginSucceed) reach the component by message
// name, never through scripts, and the component itself (tc) is not script surface.
void ThirdChannel(lua_State* L) {
    using T = host::ThirdChannel;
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
        .StaticProperty("config", [] { return T::config; }, [](std::string text) { T::config = std::move(text); });
}

}  // namespace host::bind
