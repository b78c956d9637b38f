/*
 * Fills the engine's type registry in one guarded pass, pairing the field names used in serialized
 * data with member pointers. The UI and world types go in first, then the components of this
 * layer, whose Field calls are chained on what Register returns. Components without serialized
 * fields are registered by name alone.
 */
#include "view/PresentationTypes.h"

#include "engine/core/Transform.h"
#include "engine/template/TypeRegistry.h"
#include "engine/world/anim/Animator.h"
#include "engine/world/render/Camera.h"
#include "engine/world/render/LineRenderer.h"
#include "engine/ui/UiTypes.h"
#include "engine/world/WorldTypes.h"
#include "view/anim/AnimEvent.h"
#include "view/effect/ChangeColor.h"
#include "view/effect/DissolveEffect.h"
#include "view/effect/RibbonEffect.h"
#include "view/effect/TrailRendererClear.h"
#include "view/effect/UVChainLightning.h"
#include "view/ui3d/CameraPlaneView.h"
#include "view/ui3d/HpSplitLine.h"
#include "view/ui3d/UIImage3D.h"

namespace host {

void RegisterPresentationTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a nested call returns at once. The flag is a plain bool
    // without a lock, which is why calls belong on one thread.
    done = true;
    engine::UiTypes::Register();
    engine::RegisterWorldTypes();
    using engine::TypeRegistry;
    // The quoted names are what templates and scenes refer to. A C++ member can be renamed freely
    // as long as its text here stays the same.
    TypeRegistry::Register<AnimEvent>("AnimEvent").Field("isPause", &AnimEvent::isPause);
    TypeRegistry::Register<ChangeColor>("ChangeColor");
    TypeRegistry::Register<DissolveEffect>("DissolveEffect");
    TypeRegistry::Register<RibbonEffect>("RibbonEffect")
        .Field("begin", &RibbonEffect::begin)
        .Field("end", &RibbonEffect::end)
        .Field("line", &RibbonEffect::line)
        .Field("bindBeginBone", &RibbonEffect::bindBeginBone)
        .Field("bindEndBone", &RibbonEffect::bindEndBone);
    TypeRegistry::Register<UVChainLightning>("UVChainLightning").Field("displacement", &UVChainLightning::displacement);
    TypeRegistry::Register<TrailRendererClear>("TrailRendererClear");
    TypeRegistry::Register<UIImage3D>("UIImage3D")
        .Field("RenderTextureSize", &UIImage3D::RenderTextureSize)
        .Field("prefabsName", &UIImage3D::prefabsName)
        .Field("showPosition", &UIImage3D::showPosition)
        .Field("size", &UIImage3D::size)
        .Field("objectPosition", &UIImage3D::objectPosition);
    TypeRegistry::Register<CameraPlaneView>("CameraPlaneView").Field("planePoint", &CameraPlaneView::planePoint);
    // The base brings in the graphic's own fields, so just the two that HpSplitLine adds are
    // listed.
    TypeRegistry::Register<HpSplitLine>("HpSplitLine")
        .Base<engine::MaskableGraphic>()
        .Field("m_Texture", &HpSplitLine::m_Texture)
        .Field("m_ImageWidth", &HpSplitLine::m_ImageWidth);
}

}  // namespace host
