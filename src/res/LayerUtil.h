#pragma once
// LayerUtil: the layer helpers pooled objects rely on. Idle effects are hidden by moving their
// rendering objects to the layer "Hide" (no camera draws it) and shown again on "Default",
// which is cheaper than deactivating and reactivating whole hierarchies.
//
// The layer numbers are resolved by InitLayer (ResMgr::PreInit calls it) and are 0 until then.
// A layer name the project's layer table lacks resolves to -1; moving an object there is
// refused by the engine, which this helper logs as an error and otherwise ignores, so a
// missing "Hide" layer costs a log line rather than a crash.
//
// The script host's LuaBehaviour exposes the same operations to scripts; it calls these so
// both agree. Threading: main thread only.
namespace engine {
class GameObject;
}

namespace host {

class LayerUtil {
public:
    static inline int DefaultLayer = 0;
    static inline int HideLayer = 0;
    // Mask of "Floor" and "Terrain" (each shift count taken modulo 32), for height probes.
    static inline int TerrainRaycastLayer = 0;

    // Resolves the three values above from the engine's layer table.
    static void InitLayer();
    // o itself and the object of every renderer at or below o (inactive ones included) go
    // on DefaultLayer / HideLayer. Null does nothing.
    static void ShowGameObject(engine::GameObject* o);
    static void HideGameObject(engine::GameObject* o);
    // The object of every renderer at or below root, inactive ones included, goes on layer;
    // root itself only when it carries a renderer.
    static void SetRenderersLayer(engine::GameObject* root, int layer);

private:
    // False (and one log line) when the engine refuses the layer number.
    static bool _SetLayer(engine::GameObject* o, int layer);
};

}  // namespace host
