/*
 * Describes the UI components to TypeRegistry, so that each has a registered type name and its
 * listed members can be reached by string. Register runs its body once: engine types first, then
 * canvas and event types, graphics, controls, and layout and scrolling types. Field binds a data
 * member directly, Property goes through a getter and setter, and Base names the parent type, so a
 * derived type lists only what it adds. Enum members also take one of the name tables, which pair
 * each name with its number.
 */
#include "engine/ui/UiTypes.h"

#include "engine/template/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollPositionController.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SnapScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {
namespace {

// Shared by ScrollRect and ScrollPositionController, so a change here affects the movementType of
// both.
const EnumNames kMovementTypes{{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}};
// One table serves both the horizontal and the vertical scrollbar of ScrollRect.
const EnumNames kScrollbarVisibility{{"Permanent", 0}, {"AutoHide", 1}, {"AutoHideAndExpandViewport", 2}};
// The number is row * 3 + column, with rows from upper to lower and columns from left to right:
// MiddleRight is 1 * 3 + 2 = 5. Text alignment and LayoutGroup childAlignment both use it.
const EnumNames kTextAnchors{{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2},
                             {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                             {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}};
const EnumNames kTransitions{{"None", 0}, {"ColorTint", 1}, {"SpriteSwap", 2}, {"Animation", 3}};
const EnumNames kImageTypes{{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}};
const EnumNames kFillMethods{{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}};
// Used by Slider and Scrollbar alike. Values 0 and 1 run horizontally, 2 and 3 vertically, so
// value / 2 gives the axis: TopToBottom is 3 / 2 = 1, the vertical one.
const EnumNames kDirections{{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}};
// Applied to each axis of ContentSizeFitter separately, so width and height may use different
// modes.
const EnumNames kFitModes{{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}};
const EnumNames kConstraints{{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}};
// Numbered row * 2 + column, unlike kTextAnchors: UpperRight is 1 here but 2 there, and LowerRight
// is 3 here but 8 there. The two tables cannot stand in for each other.
const EnumNames kCorners{{"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3}};
const EnumNames kAxes{{"Horizontal", 0}, {"Vertical", 1}};
const EnumNames kScaleModes{{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}, {"ConstantPhysicalSize", 2}};
const EnumNames kMatchModes{{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}};
const EnumNames kRenderModes{{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}};
const EnumNames kContentTypes{{"Standard", 0}, {"Autocorrected", 1}, {"IntegerNumber", 2}, {"DecimalNumber", 3},
                              {"Alphanumeric", 4}, {"Name", 5}, {"EmailAddress", 6}, {"Password", 7},
                              {"Pin", 8}, {"Custom", 9}};
const EnumNames kLineTypes{{"SingleLine", 0}, {"MultiLineSubmit", 1}, {"MultiLineNewline", 2}};
// Horizontal and vertical overflow need separate tables because 0 is named Wrap in this one and
// Truncate in the next, although 1 is Overflow in both.
const EnumNames kWrapModes{{"Wrap", 0}, {"Overflow", 1}};
const EnumNames kVerticalWrapModes{{"Truncate", 0}, {"Overflow", 1}};
// The numbers combine as bits: Bold is 1, Italic is 2, and BoldAndItalic is 1 + 2 = 3.
const EnumNames kFontStyles{{"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3}};
// Must match Toggle::ToggleTransition, where None is 0 and Fade is 1; a value added to the enum
// needs an entry here to have a name.
const EnumNames kToggleTransitions{{"None", 0}, {"Fade", 1}};
const EnumNames kScrollDirections{{"Horizontal", 0}, {"Vertical", 1}};
const EnumNames kEases{{"Linear", 0}, {"OutCubic", 1}, {"InOutCubic", 2}, {"OutBack", 3}};

}  // namespace

// Being a member of UiTypes is what lets this function name private members such as Toggle::_isOn,
// since Toggle declares UiTypes a friend. Moving the registrations to a free function would lose
// that access.
void UiTypes::Register() {
    // The flag lives for the whole program, so later calls return before reaching the registry.
    static bool done = false;
    if (done) return;
    // Set before any registration, so a nested call made while the work is under way returns at
    // once instead of registering twice.
    done = true;
    TypeRegistry::RegisterEngineTypes();

    // The strings are independent of the C++ identifiers: renaming a member leaves its registered
    // name as it was, whereas editing the string changes the name by which it is looked up.
    TypeRegistry::Register<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode, kRenderModes)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("pixelPerfect", &Canvas::pixelPerfect)
        .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("sortingLayerName", &Canvas::sortingLayerName)
        .Field("worldCamera", &Canvas::worldCamera);
    // Two of the fields are enums with different tables: uiScaleMode takes kScaleModes and
    // screenMatchMode takes kMatchModes. Both have numbers 0 to 2, so swapping the tables would
    // give valid numbers the wrong names.
    TypeRegistry::Register<CanvasScaler>("CanvasScaler")
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode, kScaleModes)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode, kMatchModes)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
    TypeRegistry::Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    TypeRegistry::Register<GraphicRaycaster>("GraphicRaycaster")
        .Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
    TypeRegistry::Register<EventSystem>("EventSystem")
        .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .Field("sendNavigationEvents", &EventSystem::sendNavigationEvents)
        .Field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject);
    // Only the type name is registered here, with no member to set by name.
    TypeRegistry::Register<EventTrigger>("EventTrigger");

    // Graphics.
    TypeRegistry::Register<Graphic>("Graphic")
        .Property("color", &Graphic::GetColor, &Graphic::SetColor)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Field("material", &Graphic::_material);
    TypeRegistry::Register<RectMask2D>("RectMask2D");
    // Sits between Graphic and the drawable types. It adds maskable alone; color, raycastTarget
    // and material are registered on Graphic, and color goes through its accessors there.
    TypeRegistry::Register<MaskableGraphic>("MaskableGraphic").Base<Graphic>().Field("maskable", &MaskableGraphic::maskable);
    // Names MaskableGraphic rather than Graphic as its base, which puts maskable in the chain as
    // well. Type and fillMethod are the enum members and take their own tables; fillOrigin is
    // registered without one, so it has no value names here.
    TypeRegistry::Register<Image>("Image")
        .Base<MaskableGraphic>()
        .Field("sprite", &Image::sprite)
        .Field("overrideSprite", &Image::overrideSprite)
        .Field("type", &Image::type, kImageTypes)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("fillCenter", &Image::fillCenter)
        .Field("fillMethod", &Image::fillMethod, kFillMethods)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold);
    // The uvRect entry uses an accessor pair made of GetUvRectValue and SetUvRectValue, while
    // texture is bound straight to its member.
    TypeRegistry::Register<RawImage>("RawImage")
        .Base<MaskableGraphic>()
        .Field("texture", &RawImage::texture)
        .Property("uvRect", &RawImage::GetUvRectValue, &RawImage::SetUvRectValue);
    // Mixes both kinds of binding. Text, fontSize, lineSpacing and supportRichText are written
    // through their setters, so whatever those do also happens on a write by name; alignment and
    // the two overflow modes go directly into underscore members, and no setter is called for
    // them.
    TypeRegistry::Register<Text>("Text")
        .Base<MaskableGraphic>()
        .Property("text", &Text::GetTextValue, &Text::SetText)
        .Field("font", &Text::font)
        .Property("fontSize", &Text::GetFontSize, &Text::SetFontSize)
        .Field("fontStyle", &Text::fontStyle, kFontStyles)
        .Field("alignment", &Text::_alignment, kTextAnchors)
        .Property("lineSpacing", &Text::GetLineSpacing, &Text::SetLineSpacing)
        .Property("supportRichText", &Text::GetSupportRichText, &Text::SetSupportRichText)
        .Field("horizontalOverflow", &Text::_horizontalOverflow, kWrapModes)
        .Field("verticalOverflow", &Text::_verticalOverflow, kVerticalWrapModes)
        .Field("alignByGeometry", &Text::alignByGeometry)
        .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .Field("resizeTextMinSize", &Text::resizeTextMinSize)
        .Field("resizeTextMaxSize", &Text::resizeTextMaxSize);

    // Controls.
    TypeRegistry::Register<Selectable>("Selectable")
        .Property("interactable", &Selectable::GetInteractable, &Selectable::SetInteractable)
        .Field("transition", &Selectable::transition, kTransitions)
        .Field("colors", &Selectable::colors)
        .Field("spriteState", &Selectable::spriteState)
        .Field("animationTriggers", &Selectable::animationTriggers)
        .Field("targetGraphic", &Selectable::targetGraphic);
    // Adds no members of its own; what can be set by name is what Selectable registers above.
    TypeRegistry::Register<Button>("Button").Base<Selectable>();
    // Both isOn and group bind the raw members, so writing them skips _Set and SetGroup: no event
    // is raised, no other toggle is switched off and the group is not joined at that moment.
    // Toggle::OnEnable makes up for it by registering with the group, announcing a toggle that is
    // on, and applying the graphic's alpha at once.
    TypeRegistry::Register<Toggle>("Toggle")
        .Base<Selectable>()
        .Field("isOn", &Toggle::_isOn)
        .Field("toggleTransition", &Toggle::toggleTransition, kToggleTransitions)
        .Field("graphic", &Toggle::graphic)
        .Field("group", &Toggle::_group);
    // The member list of the group is not registered, because toggles add themselves when enabled.
    // Only the rule about switching off the last one is settable by name.
    TypeRegistry::Register<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    // Range and value are bound to the raw members, so they can be written in any order: a value
    // of 5 written before a maxValue of 10 is stored as 5, with no setter comparing it to the
    // range held at that time.
    TypeRegistry::Register<Slider>("Slider")
        .Base<Selectable>()
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction, kDirections)
        .Field("minValue", &Slider::_minValue)
        .Field("maxValue", &Slider::_maxValue)
        .Field("wholeNumbers", &Slider::_wholeNumbers)
        .Field("value", &Slider::_value);
    // Shares kDirections with Slider, but has size and numberOfSteps in place of a minimum,
    // maximum and wholeNumbers. Value, size and numberOfSteps are written without calling a
    // setter.
    TypeRegistry::Register<Scrollbar>("Scrollbar")
        .Base<Selectable>()
        .Field("handleRect", &Scrollbar::handleRect)
        .Field("direction", &Scrollbar::direction, kDirections)
        .Field("value", &Scrollbar::_value)
        .Field("size", &Scrollbar::_size)
        .Field("numberOfSteps", &Scrollbar::_numberOfSteps);
    // Text and characterLimit go straight to their members, so writing the text by name does not
    // itself apply the limit, whichever of the two comes first.
    TypeRegistry::Register<InputField>("InputField")
        .Base<Selectable>()
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("text", &InputField::_text)
        .Field("characterLimit", &InputField::_characterLimit)
        .Field("contentType", &InputField::contentType, kContentTypes)
        .Field("lineType", &InputField::lineType, kLineTypes)
        .Field("readOnly", &InputField::readOnly);
    // The registered name "template" differs from the member templateRect because template is a
    // C++ keyword and cannot name a member. Value is the raw index member, so it can be written
    // before options is filled.
    TypeRegistry::Register<Dropdown>("Dropdown")
        .Base<Selectable>()
        .Field("template", &Dropdown::templateRect)
        .Field("captionText", &Dropdown::captionText)
        .Field("captionImage", &Dropdown::captionImage)
        .Field("options", &Dropdown::options)
        .Field("value", &Dropdown::_value);
    // Has no Base entry, so unlike the controls above it gets nothing from Selectable. The
    // scrollbar settings come in horizontal and vertical pairs; an option added for one axis
    // usually needs its twin here.
    TypeRegistry::Register<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType, kMovementTypes)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
        .Field("verticalScrollbar", &ScrollRect::verticalScrollbar)
        .Field("horizontalScrollbarVisibility", &ScrollRect::horizontalScrollbarVisibility, kScrollbarVisibility)
        .Field("verticalScrollbarVisibility", &ScrollRect::verticalScrollbarVisibility, kScrollbarVisibility)
        .Field("horizontalScrollbarSpacing", &ScrollRect::horizontalScrollbarSpacing)
        .Field("verticalScrollbarSpacing", &ScrollRect::verticalScrollbarSpacing);

    // Layout.
    TypeRegistry::Register<LayoutElement>("LayoutElement")
        .Property("ignoreLayout", &LayoutElement::GetIgnoreLayout, &LayoutElement::SetIgnoreLayout)
        .Property("minWidth", &LayoutElement::GetMinWidth, &LayoutElement::SetMinWidth)
        .Property("minHeight", &LayoutElement::GetMinHeight, &LayoutElement::SetMinHeight)
        .Property("preferredWidth", &LayoutElement::GetPreferredWidth, &LayoutElement::SetPreferredWidth)
        .Property("preferredHeight", &LayoutElement::GetPreferredHeight, &LayoutElement::SetPreferredHeight)
        .Property("flexibleWidth", &LayoutElement::GetFlexibleWidth, &LayoutElement::SetFlexibleWidth)
        .Property("flexibleHeight", &LayoutElement::GetFlexibleHeight, &LayoutElement::SetFlexibleHeight)
        .Property("layoutPriority", &LayoutElement::GetLayoutPriority, &LayoutElement::SetLayoutPriority);
    // Registered ahead of the row, column and grid groups, which name it as their base; padding
    // and childAlignment therefore appear once, here.
    TypeRegistry::Register<LayoutGroup>("LayoutGroup")
        .Field("padding", &LayoutGroup::_padding)
        .Field("childAlignment", &LayoutGroup::_childAlignment, kTextAnchors);
    // The middle step of the chain: it holds all the settings that rows and columns have in
    // common, so the two concrete types below it need none of their own.
    TypeRegistry::Register<HorizontalOrVerticalLayoutGroup>("HorizontalOrVerticalLayoutGroup")
        .Base<LayoutGroup>()
        .Field("spacing", &HorizontalOrVerticalLayoutGroup::_spacing)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::_childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::_childForceExpandHeight)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::_childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::_childControlHeight)
        .Field("childScaleWidth", &HorizontalOrVerticalLayoutGroup::_childScaleWidth)
        .Field("childScaleHeight", &HorizontalOrVerticalLayoutGroup::_childScaleHeight)
        .Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::_reverseArrangement);
    TypeRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup").Base<HorizontalOrVerticalLayoutGroup>();
    TypeRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup").Base<HorizontalOrVerticalLayoutGroup>();
    // Derives from LayoutGroup directly, so its spacing is a separate member from the one of the
    // row and column groups, and the childControl and childForceExpand settings are not part of
    // it.
    TypeRegistry::Register<GridLayoutGroup>("GridLayoutGroup")
        .Base<LayoutGroup>()
        .Field("cellSize", &GridLayoutGroup::_cellSize)
        .Field("spacing", &GridLayoutGroup::_spacing)
        .Field("startCorner", &GridLayoutGroup::_startCorner, kCorners)
        .Field("startAxis", &GridLayoutGroup::_startAxis, kAxes)
        .Field("constraint", &GridLayoutGroup::_constraint, kConstraints)
        // Through the setter, as scripts set it: a count below 1 would divide by zero.
        .Property("constraintCount", &GridLayoutGroup::GetConstraintCount, &GridLayoutGroup::SetConstraintCount);
    // Both fits are written to the underscore members directly, so no setter runs when they are
    // set by name.
    TypeRegistry::Register<ContentSizeFitter>("ContentSizeFitter")
        .Field("horizontalFit", &ContentSizeFitter::_horizontalFit, kFitModes)
        .Field("verticalFit", &ContentSizeFitter::_verticalFit, kFitModes);
    using SPC = ScrollPositionController;
    // SPC is only a local shorthand for the member pointers; the registered name is the full class
    // name. Several fields repeat names from ScrollRect, such as elasticity and inertia, but they
    // are members of this class and are registered separately.
    TypeRegistry::Register<SPC>("ScrollPositionController")
        .Field("viewport", &SPC::viewport)
        .Field("scrollDirection", &SPC::scrollDirection, kScrollDirections)
        .Field("movementType", &SPC::movementType, kMovementTypes)
        .Field("elasticity", &SPC::elasticity)
        .Field("scrollSensitivity", &SPC::scrollSensitivity)
        .Field("inertia", &SPC::inertia)
        .Field("decelerationRate", &SPC::decelerationRate)
        .Field("snapEnable", &SPC::snapEnable)
        .Field("snapVelocityThreshold", &SPC::snapVelocityThreshold)
        .Field("snapDuration", &SPC::snapDuration)
        .Field("snapEase", &SPC::snapEase, kEases)
        .Field("loop", &SPC::loop);
    // Its loop is a different member from the loop of ScrollPositionController, so setting one by
    // name leaves the other unchanged.
    TypeRegistry::Register<SnapScrollView>("SnapScrollView")
        .Field("cellBase", &SnapScrollView::cellBase)
        .Field("cellContainer", &SnapScrollView::cellContainer)
        .Field("cellInterval", &SnapScrollView::cellInterval)
        .Field("cellOffset", &SnapScrollView::cellOffset)
        .Field("loop", &SnapScrollView::loop);
    // Registered by name alone, like EventTrigger and RectMask2D. A member added to the cell class
    // stays out of reach by name until it is listed here.
    TypeRegistry::Register<SnapScrollViewCell>("SnapScrollViewCell");
}

}  // namespace engine
