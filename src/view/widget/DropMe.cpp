/*
 * Takes over the sprite of a draggable object dropped on it and highlights a frame while one
 * hovers. GetDropSprite decides both cases: a null result means no highlight on enter and no new
 * sprite on drop.
 */
#include "view/widget/DropMe.h"

#include "engine/core/GameObject.h"
#include "view/widget/DragMe.h"

namespace host {

std::shared_ptr<engine::Sprite> DropMe::GetDropSprite(const engine::PointerEventData& e) {
    engine::GameObject* original = e.pointerDrag.Get();
    if (!original || !original->GetComponent<DragMe>()) return nullptr;
    engine::Image* source = original->GetComponent<engine::Image>();
    return source ? source->sprite : nullptr;
}

void DropMe::OnEnable() {
    if (engine::Image* frame = containerImage.Get()) normalColor = frame->GetColor();
}

void DropMe::OnDrop(engine::PointerEventData& e) {
    // Done first, so the highlight goes even when there is no receiving image or no sprite to
    // take.
    if (engine::Image* frame = containerImage.Get()) frame->SetColor(normalColor);
    engine::Image* receiving = receivingImage.Get();
    if (!receiving) return;
    if (std::shared_ptr<engine::Sprite> sprite = GetDropSprite(e)) receiving->SetOverrideSprite(sprite);
}

void DropMe::OnPointerEnter(engine::PointerEventData& e) {
    engine::Image* frame = containerImage.Get();
    if (frame && GetDropSprite(e)) frame->SetColor(highlightColor);
}

void DropMe::OnPointerExit(engine::PointerEventData&) {
    if (engine::Image* frame = containerImage.Get()) frame->SetColor(normalColor);
}

}  // namespace host
