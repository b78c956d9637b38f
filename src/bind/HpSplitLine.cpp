#include "view/ui3d/HpSplitLine.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// mainTexture is Graphic's, which reads the line texture first (GetMainTexture is virtual).
void HpSplitLine(lua_State* L) {
    using H = host::HpSplitLine;
    script::ClassBuilder<H, engine::MaskableGraphic>(L, "HpSplitLine")
        .Method("UpdateSegments", &H::UpdateSegments)
        .Property("texture", [](const H& h) { return h.GetTexture().get(); }, &H::SetTexture)
        .Property("ImageWidth", &H::GetImageWidth, &H::SetImageWidth);
    Addable<H>();
}

}  // namespace host::bind
