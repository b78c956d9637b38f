/*
 * Chooses the copy by the event's dynamic type, so pointer data keeps its extra fields instead of
 * being sliced.
 */
#include "script/EventDataCopy.h"

namespace host {

std::unique_ptr<BaseEventDataCopy> BaseEventDataCopy::Of(const engine::BaseEventData* e) {
    if (!e) return nullptr;
    if (auto* p = dynamic_cast<const engine::PointerEventData*>(e)) return std::make_unique<PointerEventDataCopy>(*p);
    return std::make_unique<BaseEventDataCopy>(std::make_unique<engine::BaseEventData>(*e));
}

}  // namespace host
