#pragma once
// DropMe: a slot that accepts icons dragged with DragMe. While a pointer that drags a DragMe
// object with a sprite on its image is over the slot, `containerImage` (the frame) takes
// highlightColor; leaving gives it normalColor back. A drop gives the frame normalColor and
// shows the dragged sprite as `receivingImage`'s override sprite. The dragged object is the
// pointer's drag object (the one that got the begin-drag), never the floating icon; anything
// else dragged over the slot is ignored. normalColor is taken from the frame on enable.
// Ownership: owned by its GameObject; the images are handles. Threading: main thread only.
#include <memory>

#include "engine/asset/Sprite.h"
#include "engine/core/ObjectRef.h"
#include "engine/math/Color.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIBehaviour.h"

namespace host {

class DropMe : public engine::UIBehaviour,
               public engine::IDropHandler,
               public engine::IPointerEnterHandler,
               public engine::IPointerExitHandler {
public:
    // Serialized.
    engine::ObjectRef<engine::Image> containerImage;
    engine::ObjectRef<engine::Image> receivingImage;
    engine::Color normalColor;
    engine::Color highlightColor{1, 0.92156863f, 0.015686275f, 1};  // yellow

    DropMe() = default;
    const char* TypeName() const override { return "DropMe"; }

    void OnDrop(engine::PointerEventData& e) override;
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;

    // The sprite of the DragMe object that `e` drags, or null.
    static std::shared_ptr<engine::Sprite> GetDropSprite(const engine::PointerEventData& e);

protected:
    void OnEnable() override;
};

}  // namespace host
