/*
 * Exposes game objects to Lua: creating them, adding components by class, and searching for
 * components on the object, its children or its parents. A constructor call with classes goes
 * through CreateWith, which picks the kind of transform and then adds the components through
 * AddByClass, the same function that serves the script's AddComponent. Failures are thrown as C++
 * exceptions.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Destroy.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/template/TypeRegistry.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {
namespace {

using GO = engine::GameObject;

// Components are made through the engine's type registry, so only registered component types
// can be added; components of the engine's own making (Transform) are refused.
engine::Component* AddByClass(GO& go, const ClassArg& cls) {
    std::unique_ptr<engine::Component> made;
    // The registry is asked by class name first. The factory, found by type id, is tried only for
    // a name the registry does not know, so a registered type that cannot be created throws and
    // never falls through to it.
    if (const engine::TypeInfo* info = engine::TypeRegistry::Find(cls.cls->name)) {
        if (!info->CanCreate()) throw std::invalid_argument("a " + cls.cls->name + " cannot be added to an object");
        made = info->Create();
    } else if (ComponentFactory factory = FindComponentFactory(cls.cls->typeId)) {
        made = factory();
    } else {
        throw std::invalid_argument("'" + cls.cls->name + "' is not a component type");
    }
    // Ownership moves to the object here; the pointer returned to the caller is only a view of the
    // component.
    engine::Component* c = go.AddComponent(std::move(made));
    if (!c) throw std::runtime_error("AddComponent(" + cls.cls->name + ") was refused");
    return c;
}

// GameObject(name, Class...): an object with those components; RectTransform among them
// gives it a rectangle transform (what UI objects have) instead of a plain one.
GO* CreateWith(const std::string& name, const std::vector<const ClassArg*>& classes) {
    const int rect = script::detail::TypeIdOf<engine::RectTransform>();
    const int plain = script::detail::TypeIdOf<engine::Transform>();
    bool withRect = false;
    // The whole list is scanned before Create because the kind of transform is fixed there.
    // RectTransform may therefore stand anywhere, as in GameObject("a", Image, RectTransform).
    for (const ClassArg* c : classes) withRect = withRect || c->cls->typeId == rect;
    GO* go = GO::Create(name, withRect);
    try {
        // Both transform classes are skipped, since the object already has its transform and
        // AddByClass could throw for them. Naming the plain Transform thus has no effect.
        for (const ClassArg* c : classes)
            if (c->cls->typeId != rect && c->cls->typeId != plain) AddByClass(*go, *c);
    } catch (...) {
        engine::Destroy(go);  // no half-made object stays behind
        throw;
    }
    return go;
}

}  // namespace

void GameObject(lua_State* L) {
    script::ClassBuilder<GO, engine::Object>(L, "GameObject")
        .Constructor([] { return GO::Create("New Game Object"); },
                     [](const std::string& name) { return GO::Create(name); },
                     [](const std::string& name, ClassArg a, std::optional<ClassArg> b, std::optional<ClassArg> c) {
                         // The pointers refer to the lambda's own parameters, which is enough
                         // because CreateWith is done with them before it returns. At most three
                         // classes can be given; a script adds further ones with AddComponent.
                         std::vector<const ClassArg*> all{&a};
                         if (b) all.push_back(&*b);
                         if (c) all.push_back(&*c);
                         return CreateWith(name, all);
                     })
        .Property("name", &GO::name, &GO::name)
        .ReadOnly("activeSelf", &GO::IsActiveSelf)
        .ReadOnly("activeInHierarchy", &GO::IsActiveInHierarchy)
        .Property("layer", &GO::GetLayer, &GO::SetLayer)
        .ReadOnly("transform", &GO::GetTransform)
        .ReadOnly("scene", &GO::GetScene)
        .Method("SetActive", &GO::SetActive)
        .Method("AddComponent", &AddByClass)
        .Method("GetComponent", [](const GO& go, ClassArg cls) { return FindComponent(go, cls); })
        .Method("GetComponents", [](const GO& go, ClassArg cls) {
            // The list takes mutable pointers, hence the cast; with this one object in it the
            // search covers no children.
            return FindComponents({const_cast<GO*>(&go)}, cls);
        })
        .Method("GetComponentInChildren",
                [](const GO& go, ClassArg cls, std::optional<bool> inactive) {
                    // Without the second argument, inactive is false.
                    return FindComponentInChildren(go, cls, inactive.value_or(false));
                })
        .Method("GetComponentsInChildren",
                [](const GO& go, ClassArg cls, std::optional<bool> inactive) {
                    return FindComponentsInChildren(go, cls, inactive.value_or(false));
                })
        .Method("GetComponentInParent", [](const GO& go, ClassArg cls) { return FindComponentInParent(go, cls); })
        .Method("SendMessage", [](GO& go, const std::string& method) {
            // Sent without an argument, and an object with no receiver for the message is not an
            // error.
            go.SendMessage(method, {}, engine::SendMessageOptions::DontRequireReceiver);
        })
        .Static("Find", [](const std::string& name) { return GO::Find(name); });
}

}  // namespace host::bind
