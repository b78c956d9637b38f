/*
 * Exposes an object's place in the scene: position, rotation and scale, its parent and children,
 * and conversions between local and world space. Most members forward to the engine. The movement
 * helpers are composed here from its getters and setters: Translate and Rotate work on the local
 * values, RotateAround and LookAt on the world ones.
 */
#include "engine/core/Transform.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Transform(lua_State* L) {
    using T = engine::Transform;
    using engine::Quaternion;
    using engine::Vector3;
    // DetachChildren removes the last child until none is left, so it relies on SetParent(nullptr)
    // lowering the count each time. SetParent without the flag leaves that choice to the engine's
    // default.
    script::ClassBuilder<T, engine::Component>(L, "Transform")
        .Property("position", &T::GetPosition, &T::SetPosition)
        .Property("localPosition", &T::GetLocalPosition, &T::SetLocalPosition)
        .Property("rotation", &T::GetRotation, &T::SetRotation)
        .Property("localRotation", &T::GetLocalRotation, &T::SetLocalRotation)
        .Property("eulerAngles", &T::GetEulerAngles, &T::SetEulerAngles)
        .Property("localEulerAngles", &T::GetLocalEulerAngles, &T::SetLocalEulerAngles)
        .Property("localScale", &T::GetLocalScale, &T::SetLocalScale)
        .ReadOnly("lossyScale", &T::GetLossyScale)
        .Property("parent", &T::GetParent, [](T& t, T* p) { t.SetParent(p); })
        .ReadOnly("root", [](T& t) { return t.GetRoot(); })
        .ReadOnly("childCount", &T::GetChildCount)
        .ReadOnly("forward", &T::Forward)
        .ReadOnly("up", &T::Up)
        .ReadOnly("right", &T::Right)
        .ReadOnly("localToWorldMatrix", &T::GetLocalToWorldMatrix)
        .ReadOnly("worldToLocalMatrix", &T::GetWorldToLocalMatrix)
        .Method("DetachChildren", [](T& t) {
            while (t.GetChildCount() > 0) t.GetChild(t.GetChildCount() - 1)->SetParent(nullptr);
        })
        .Method("GetChild", &T::GetChild)
        .Method("Find", [](const T& t, const std::string& path) { return t.Find(path); })
        .Method("SetParent", [](T& t, T* p) { t.SetParent(p); }, [](T& t, T* p, bool stays) { t.SetParent(p, stays); })
        .Method("GetSiblingIndex", &T::GetSiblingIndex)
        .Method("SetSiblingIndex", &T::SetSiblingIndex)
        .Method("SetAsFirstSibling", &T::SetAsFirstSibling)
        .Method("SetAsLastSibling", &T::SetAsLastSibling)
        .Method("IsChildOf", [](const T& t, const T* p) { return t.IsChildOf(p); })
        .Method("TransformPoint", &T::TransformPoint)
        .Method("InverseTransformPoint", &T::InverseTransformPoint)
        .Method("TransformDirection", &T::TransformDirection)
        .Method("InverseTransformDirection", &T::InverseTransformDirection)
        .Method("TransformVector", &T::TransformVector)
        .Method("Translate", [](T& t, Vector3 d) { t.SetLocalPosition(t.GetLocalPosition() + t.GetLocalRotation() * d); },
                [](T& t, float x, float y, float z) {
                    // The offset is turned by the local rotation first, so the object moves along
                    // its own axes: after a quarter turn about y, (0, 0, 1) moves it along the
                    // parent's x axis.
                    t.SetLocalPosition(t.GetLocalPosition() + t.GetLocalRotation() * Vector3(x, y, z));
                })
        .Method("Rotate", [](T& t, Vector3 euler) { t.SetLocalRotation(t.GetLocalRotation() * Quaternion::Euler(euler)); },
                [](T& t, float x, float y, float z) {
                    // Multiplying on the right applies the turn about the object's own axes.
                    t.SetLocalRotation(t.GetLocalRotation() * Quaternion::Euler(x, y, z));
                },
                [](T& t, Vector3 axis, float angle) {
                    // Scripts pass the axis first, but AngleAxis takes the angle first.
                    t.SetLocalRotation(t.GetLocalRotation() * Quaternion::AngleAxis(angle, axis));
                })
        // Turns the object by `angle` degrees about the world axis through `point`.
        .Method("RotateAround", [](T& t, Vector3 point, Vector3 axis, float angle) {
            Quaternion q = Quaternion::AngleAxis(angle, axis);
            // Rotates the offset from the pivot, then adds the pivot back. Half a turn about y
            // around (1, 0, 0) takes (3, 0, 0), offset (2, 0, 0), to (-1, 0, 0).
            t.SetPosition(point + q * (t.GetPosition() - point));
            // Multiplying on the left turns about the world axis, so the object's facing swings
            // with its position.
            t.SetRotation(q * t.GetRotation());
        })
        .Method("LookAt", [](T& t, Vector3 target) {
            Vector3 d = target - t.GetPosition();
            // A target at the object's own position gives no direction, so the rotation is left as
            // it is.
            if (d.SqrMagnitude() > 0) t.SetRotation(Quaternion::LookRotation(d));
        }, [](T& t, T& target) {
            // Reads the target's position once; later moves of the target are not followed.
            Vector3 d = target.GetPosition() - t.GetPosition();
            if (d.SqrMagnitude() > 0) t.SetRotation(Quaternion::LookRotation(d));
        });
}

}  // namespace host::bind
