#include "bind/HostBindings.h"

#include "boot/AllTypes.h"

#include "bind/BindCustom.h"
#include "bind/EngineBindList.h"
#include "bind/UiBindList.h"
#include "net/ThirdChannel.h"
#include "script/LuaMgr.h"

namespace host {

std::vector<script::Registration::BindList> HostBindings::Lists() {
    // Classes bind their serialized fields from the reflection tables: those come first.
    static const bool typesRegistered = (RegisterAllTypes(), true);
    static_cast<void>(typesRegistered);
    return {EngineBindList::GetBindList(), UiBindList::GetBindList(), BindCustom::GetBindList()};
}

void HostBindings::Install() {
    LuaMgr::Inst().SetBindLists(Lists());
    ThirdChannel::channelTable = [] { return LuaMgr::Inst().GetGlobalTable("Channel"); };
}

}  // namespace host
