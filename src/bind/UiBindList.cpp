/*
 * Supplies the UI binding functions as an ordered list of pointers; nothing is registered by
 * building it.
 */
#include "bind/UiBindList.h"

#include "bind/Bindings.h"

namespace host {

script::Registration::BindList UiBindList::GetBindList() {
    // Base classes come before those derived from them, as UIBehaviour does before ToggleGroup and
    // Selectable before Toggle. Place a new entry after its base.
    return {
        &bind::UIEvents, &bind::UIBehaviour, &bind::EventSystem, &bind::BaseEventData,
        &bind::PointerEventData, &bind::EventTrigger, &bind::Canvas, &bind::CanvasGroup,
        &bind::Graphic, &bind::Image, &bind::RawImage, &bind::Text, &bind::Selectable, &bind::Button,
        &bind::Toggle, &bind::ToggleGroup, &bind::Slider, &bind::Scrollbar, &bind::ScrollRect, &bind::RectMask2D, &bind::InputField, &bind::Dropdown,
        &bind::LayoutElement, &bind::LayoutGroup, &bind::GridLayoutGroup, &bind::ContentSizeFitter,
        &bind::RectTransformUtility,
    };
}

}  // namespace host
