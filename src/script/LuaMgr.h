#pragma once
// LuaMgr: owns the script runtime and the script bundle "script.ab", and starts the main
// script once the host API is registered.
//
// Init(main) closes any previous runtime (every ScriptTable / ScriptFunction the host holds
// into it becomes invalid and is never called again) and bundle, opens "script.ab" through
// ResMgr, creates a new runtime whose module loader reads text assets of the bundle by the
// exact name `require` was given (chunk name "@" + name), and registers the three binding lists
// a few functions per frame, reporting progress to `tick`. When all are registered `complete`
// logs the start-up time, prepares the object constructor used by NewObject and runs the main
// script and its global "main". Without a running Engine everything happens inside Init.
// The binding lists come from the layer above (SetBindLists); the manager itself knows no
// bound class.
//
// The static helpers (digest, picture cache, device addresses, transform and layer helpers, UI
// hit test, loose script files) are what scripts reach through the host API.
//
// Ownership: a process-wide singleton (Inst), created on first use; DestroyInstance drops it
// (tests, shutdown). It owns the runtime and the bundle.
// Threading: main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "script/ScriptRef.h"
#include "script/lua/Registration.h"

namespace engine {
class AssetBundle;
class GameObject;
class Texture2D;
class Transform;
struct RaycastResult;
}  // namespace engine

namespace script {
class LuaRuntime;
}  // namespace script

namespace host {

class LuaMgr final : public engine::Object {
public:
    using TickFn = std::function<void(int progress)>;
    using CompleteFn = std::function<void()>;

    static LuaMgr& Inst();
    static void DestroyInstance();
    // Whether the instance exists, for code that must not create it (destruction callbacks
    // that run while the host shuts down).
    static bool HasInstance() { return _inst != nullptr; }

    // The registration lists every later Init registers, in order (bases before the classes
    // derived from them). Kept until the instance is destroyed.
    void SetBindLists(std::vector<script::Registration::BindList> lists);
    const std::vector<script::Registration::BindList>& BindLists() const { return _bindLists; }

    // Init(mainScript, tick, complete) with this manager's own tick and complete.
    void Init(const std::string& mainScript);
    void Init(const std::string& mainScript, TickFn tick, CompleteFn complete);
    // Registration progress, 0..100. Does nothing.
    void tick(int p);
    // Runs when the runtime is ready: log line, object constructor, main script.
    void complete();

    // The bytes of the script `fn` in the script bundle; nothing when it has none.
    static std::optional<std::string> luaLoader(const std::string& fn);

    // A new script table made from module `file` (see the constructor chunk); invalid when the
    // runtime is not ready or the module gives no table.
    script::ScriptTable NewObject(const std::string& file);
    // Runs script `file`; its first result when that is a table.
    script::ScriptTable DoFile(const std::string& file);
    bool HasScript(const std::string& file) const;
    script::ScriptTable GetGlobalTable(const std::string& key) const;
    script::ScriptFunction GetGlobalFunction(const std::string& key) const;
    // True once complete() has prepared the object constructor.
    bool IsReady() const;

    // Static helpers exposed to scripts.
    static std::optional<std::string> GetMD5(const std::string& str);
    static std::int32_t UrlHash(const std::string& url);
    static std::string PictureCachePath(const std::string& url);
    // A new texture decoded from the URL's cache file, owned by the caller; null without one.
    static std::shared_ptr<engine::Texture2D> LoadURLTexture2D(const std::string& url);
    static void SaveURLTexture2D(const std::string& url, engine::Texture2D* tex);
    static std::string GetMacAddress();
    static std::string GetIP();
    static void SetTransformParent(engine::Transform& t, engine::Transform* parent);
    static void SetTransformParentKeepScale(engine::Transform& t, engine::Transform* parent);
    static void Vibrate();
    static engine::GameObject* ReycastUI();
    static void SetRendererLayer(engine::GameObject& o, const std::string& layerName);
    // Loose script files: a depth-first search (sub-directories first) for a file matching the
    // pattern `script` whose extension is exactly ".lua".
    static bool FindFile(const std::string& sSourcePath, const std::string& script);
    static std::optional<std::string> ReadFile(const std::string& sSourcePath, const std::string& script);
    static std::optional<std::string> EncryptLuaFile(const std::string& script);

    ~LuaMgr() override;
    std::string GetName() const override { return "LuaMgr"; }
    const char* TypeName() const override { return "LuaMgr"; }

    std::unique_ptr<script::LuaRuntime> scriptRuntime;
    std::string main;
    std::shared_ptr<engine::AssetBundle> scriptAB;
    static inline std::string workDir = "lua";
    // Precompiled chunks load too in runtimes made by later Inits (off: text only, since the
    // VM does not verify bytecode). The launcher allows them only for signed updates.
    bool allowPrecompiledChunks = false;

    // The constructor chunk, verbatim.
    static const char* const kRequireFunc;

private:
    LuaMgr();
    void _Close();
    void _StepRegistration();
    void _FinishRegistration();
    // Loads and runs script `name` from the bundle; the chunk's first result.
    script::ScriptResult _RunScript(const std::string& name);

    static inline LuaMgr* _inst = nullptr;
    static inline std::vector<engine::RaycastResult>* raycastResults = nullptr;

    double loadRuntimeStartTime = 0;
    script::ScriptFunction newObjectFunc;
    std::unique_ptr<script::Registration> _registration;
    std::vector<script::Registration::BindList> _bindLists;
    TickFn _tick;
    CompleteFn _complete;
    int _frameHook = 0;
};

}  // namespace host
