#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"

namespace engine {

Scene::~Scene() {
    // Roots are normally destroyed (with callbacks) before a scene goes; free any left.
    if (!_roots.empty()) Lifecycle::NoteHierarchyChange();
    for (GameObject* g : _roots) {
        g->_scene = nullptr;
        delete g;
    }
}

void Scene::_AddRoot(GameObject* g, int index) {
    Lifecycle::NoteHierarchyChange();
    g->_scene = this;
    if (index < 0 || index >= RootCount())
        _roots.push_back(g);
    else
        _roots.insert(_roots.begin() + index, g);
}

void Scene::_RemoveRoot(GameObject* g) {
    // From the back: the newest roots are the ones most often removed.
    auto it = std::find(_roots.rbegin(), _roots.rend(), g);
    if (it != _roots.rend()) _roots.erase(std::next(it).base());
    g->_scene = nullptr;
    Lifecycle::NoteHierarchyChange();
}

int Scene::_IndexOf(const GameObject* g) const {
    auto it = std::find(_roots.begin(), _roots.end(), g);
    return it == _roots.end() ? -1 : static_cast<int>(it - _roots.begin());
}

}  // namespace engine
