/*
 * Enters the widgets in the engine's TypeRegistry under their class names, after the types they
 * build on. Each entry is a chain of calls: Register gives the name, Base the parent class, Field
 * a data member and Property a getter and setter pair. A static flag makes every call after the
 * first return at once.
 */
#include "view/widget/WidgetTypes.h"

#include "engine/template/TypeRegistry.h"
#include "engine/ui/UiTypes.h"
#include "engine/world/WorldTypes.h"
#include "script/ScriptTypes.h"
#include "view/widget/Billboard.h"
#include "view/widget/DragMe.h"
#include "view/widget/DropMe.h"
#include "view/widget/EventTriggerListener.h"
#include "view/widget/FPS.h"
#include "view/widget/Gradient.h"
#include "view/widget/InheritChildrenSize.h"
#include "view/widget/MyContentSizeFitter.h"
#include "view/widget/MyFancyScrollView.h"
#include "view/widget/MyScrollViewCell.h"
#include "view/widget/ScreenMatch.h"
#include "view/widget/ToggleEvent.h"
#include "view/widget/Typewriter.h"
#include "view/widget/UGUISpriteAnimation.h"
#include "view/widget/UIPolygonCollider.h"
#include "view/widget/UpDownEventTrigger.h"

namespace host {

void RegisterWidgetTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work rather than after it, so a call that came back here from one of the
    // registrations below would return instead of registering twice.
    done = true;
    // These four go first because the entries below name their types, as UIPolygonCollider does
    // with engine::Image.
    engine::TypeRegistry::RegisterEngineTypes();
    engine::UiTypes::Register();
    engine::RegisterWorldTypes();
    RegisterScriptTypes();
    using engine::TypeRegistry;
    // A Field points straight at the member, while a Property goes through the getter and setter,
    // so any extra work in a setter happens just on that second way.
    TypeRegistry::Register<InheritChildrenSize>("InheritChildrenSize")
        .Field("m_CalcWidth", &InheritChildrenSize::m_CalcWidth)
        .Field("m_CalcHeight", &InheritChildrenSize::m_CalcHeight)
        .Property("calcWidth", &InheritChildrenSize::GetCalcWidth, &InheritChildrenSize::SetCalcWidth)
        .Property("calcHeight", &InheritChildrenSize::GetCalcHeight, &InheritChildrenSize::SetCalcHeight);
    // Base leaves the inherited members to the parent's own entry; just the limits added here are
    // listed.
    TypeRegistry::Register<MyContentSizeFitter>("MyContentSizeFitter")
        .Base<engine::ContentSizeFitter>()
        .Field("m_maxWidth", &MyContentSizeFitter::m_maxWidth)
        .Field("m_maxHeight", &MyContentSizeFitter::m_maxHeight)
        .Property("maxWidth", &MyContentSizeFitter::GetMaxWidth, &MyContentSizeFitter::SetMaxWidth)
        .Property("maxHeight", &MyContentSizeFitter::GetMaxHeight, &MyContentSizeFitter::SetMaxHeight);
    TypeRegistry::Register<MyFancyScrollView>("MyFancyScrollView")
        .Base<engine::SnapScrollView>()
        .Field("scrollPositionController", &MyFancyScrollView::scrollPositionController)
        .Field("scrollToDuration", &MyFancyScrollView::scrollToDuration);
    TypeRegistry::Register<MyScrollViewCell>("MyScrollViewCell")
        .Base<engine::SnapScrollViewCell>()
        .Field("animator", &MyScrollViewCell::animator)
        .Field("image", &MyScrollViewCell::image)
        .Field("button", &MyScrollViewCell::button)
        .Field("behaviour", &MyScrollViewCell::behaviour);
    TypeRegistry::Register<ScreenMatch>("ScreenMatch").Field("canvasScaler", &ScreenMatch::canvasScaler);
    // Needs no field of its own, since the polygon is looked up at run time.
    TypeRegistry::Register<UIPolygonCollider>("UIPolygonCollider").Base<engine::Image>();
    TypeRegistry::Register<ToggleEvent>("ToggleEvent")
        .Field("target", &ToggleEvent::target)
        .Field("uncheckTarget", &ToggleEvent::uncheckTarget)
        .Field("checkTargets", &ToggleEvent::checkTargets);
    // No fields: the callbacks are set from code, and Start overwrites animator with the one on
    // the object.
    TypeRegistry::Register<UpDownEventTrigger>("UpDownEventTrigger");
    TypeRegistry::Register<EventTriggerListener>("EventTriggerListener").Base<engine::EventTrigger>();
    TypeRegistry::Register<Typewriter>("Typewriter").Field("fSpeed", &Typewriter::fSpeed);
    // The strings are independent of the C++ names: renaming a member leaves them alone, but
    // changing a string cuts off whatever refers to the member by it.
    TypeRegistry::Register<DragMe>("DragMe")
        .Field("dragOnSurfaces", &DragMe::dragOnSurfaces)
        .Field("luaBehaviour", &DragMe::luaBehaviour)
        .Property("Enable", &DragMe::GetEnable, &DragMe::SetEnable);
    TypeRegistry::Register<DropMe>("DropMe")
        .Field("containerImage", &DropMe::containerImage)
        .Field("receivingImage", &DropMe::receivingImage)
        .Field("normalColor", &DropMe::normalColor)
        .Field("highlightColor", &DropMe::highlightColor);
    // Just the settings are listed. The current frame, timer and direction are private and stay
    // out, so a new animation begins from their defaults.
    TypeRegistry::Register<UGUISpriteAnimation>("UGUISpriteAnimation")
        .Field("frames", &UGUISpriteAnimation::frames)
        .Field("framesPerSecond", &UGUISpriteAnimation::framesPerSecond)
        .Field("loop", &UGUISpriteAnimation::loop)
        .Field("autoPlay", &UGUISpriteAnimation::autoPlay);
    TypeRegistry::Register<Gradient>("Gradient")
        .Field("colorTop", &Gradient::colorTop)
        .Field("colorBottom", &Gradient::colorBottom);
    TypeRegistry::Register<Billboard>("Billboard").Field("target", &Billboard::target);
    TypeRegistry::Register<FPS>("FPS").Field("updateInterval", &FPS::updateInterval);
}

}  // namespace host
