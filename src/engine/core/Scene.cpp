#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

Scene::~Scene() {
    // Roots are normally destroyed (with callbacks) before a scene goes; free any left.
    for (GameObject* g : _roots) {
        g->_scene = nullptr;
        delete g;
    }
}

void Scene::_AddRoot(GameObject* g, int index) {
    g->_scene = this;
    if (index < 0 || index >= RootCount())
        _roots.push_back(g);
    else
        _roots.insert(_roots.begin() + index, g);
}

void Scene::_RemoveRoot(GameObject* g) {
    _roots.erase(std::remove(_roots.begin(), _roots.end(), g), _roots.end());
    g->_scene = nullptr;
}

int Scene::_IndexOf(const GameObject* g) const {
    auto it = std::find(_roots.begin(), _roots.end(), g);
    return it == _roots.end() ? -1 : static_cast<int>(it - _roots.begin());
}

}  // namespace engine
