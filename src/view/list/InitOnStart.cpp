/*
 * Refills the Vantlist on the same object from Start; without one it does nothing.
 */
#include "view/list/InitOnStart.h"

#include "engine/core/GameObject.h"
#include "view/list/Vantlist.h"

namespace host {

void InitOnStart::Start() {
    if (auto* list = GetGameObject()->GetComponent<Vantlist>()) list->RefillCells(0);
}

}  // namespace host
