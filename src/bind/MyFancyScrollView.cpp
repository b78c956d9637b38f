/*
 * Lets scripts fill and drive the scroll view: UpdateData takes the list of items, UpdateSelection
 * the choice, and a function assigned to OnSelectedIndexChanged is stored on the view as its
 * callback, replacing the one before.
 */
#include "view/widget/MyFancyScrollView.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void MyFancyScrollView(lua_State* L) {
    using V = host::MyFancyScrollView;
    script::ClassBuilder<V, engine::UIBehaviour>(L, "MyFancyScrollView")
        // data[1] .. data[#data], each a table (anything else shows as nil in its cell).
        .Method("UpdateData", [](V& v, std::vector<script::ScriptValue> data) {
            // One table per value, in order, so item positions match the script's list.
            std::vector<script::ScriptTable> items;
            items.reserve(data.size());
            for (const script::ScriptValue& item : data) items.push_back(item.AsTable());
            v.UpdateData(std::move(items));
        })
        .Method("UpdateSelection", &V::UpdateSelection)
        .WriteOnly("OnSelectedIndexChanged", [](V& v, std::function<void(int)> fn) { v.OnSelectedIndexChanged = std::move(fn); });
}

}  // namespace host::bind
