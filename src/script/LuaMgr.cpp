/*
 * Runs the life cycle of the script runtime and supplies the helper functions offered to scripts.
 * Init tears down the previous state, then registration advances through a frame hook, or in one
 * go without an engine, until _FinishRegistration hands over to the completion callback. The
 * default callback, complete(), builds the object constructor and runs the main script; NewObject
 * logs an error and returns an invalid table until that constructor exists. Script text is fetched
 * through the static luaLoader, which reaches the bundle through the singleton pointer. Scripts
 * may restart the manager while it is running them, so members are checked again after such calls.
 */
#include "script/LuaMgr.h"

#include <fmt/format.h>

#include <exception>

#include "engine/asset/AssetBundle.h"
#include "engine/asset/TextAsset.h"
#include "engine/asset/Texture2D.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Md5.h"
#include "engine/platform/NetworkInterfaces.h"
#include "engine/platform/Paths.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"
#include "engine/world/render/Renderer.h"
#include "res/ResMgr.h"
#include "script/Utf16.h"
#include "script/lua/LuaRuntime.h"
#include "script/lua/Registration.h"

namespace host {
namespace {

// Registration functions run per frame: the host API is ready in a handful of frames while
// the loading screen keeps moving.
constexpr std::size_t kBindingsPerFrame = 16;

}  // namespace

// The chunk evaluates to a function. A module with `ctor` or `__classname` builds its own object
// through new(); any other gets an empty table whose metatable is the module. With `__index`
// pointing back at the module, a key missing from the object is looked up there, so objects share
// the module's functions but keep their own fields.
const char* const LuaMgr::kRequireFunc =
    "return function(file)\r\n    local m = require(file)\r\n\r\n    if m.ctor or m.__classname then\r\n"
    "        return m.new()\r\n    else\r\n        local o = {}\r\n        setmetatable(o, m)\r\n"
    "        m.__index = m\r\n        o.__classname = file\r\n        return o\r\n    end\r\nend";

LuaMgr& LuaMgr::Inst() {
    if (!_inst) _inst = new LuaMgr();
    return *_inst;
}

// The pointer is cleared after the destructor has run, so a call to Inst() during teardown gets
// the dying instance and does not create a second one.
void LuaMgr::DestroyInstance() {
    delete _inst;
    _inst = nullptr;
}

LuaMgr::LuaMgr() = default;

LuaMgr::~LuaMgr() {
    _Close();
    MarkDestroyed();
}

// Order matters: the frame hook captures `this` and steps the registration, the registration was
// built on the runtime, and newObjectFunc refers into it, so each goes before what it depends on.
// Every step tolerates absent state, which lets Init call this on a fresh manager.
void LuaMgr::_Close() {
    if (_frameHook) {
        if (engine::Engine* e = engine::Engine::Current()) e->RemoveFrameHook(_frameHook);
        _frameHook = 0;
    }
    _registration.reset();
    newObjectFunc.Reset();
    if (scriptRuntime) {
        scriptRuntime->Close();
        scriptRuntime.reset();
    }
    if (scriptAB) {
        scriptAB->Unload(true);
        scriptAB.reset();
    }
}

void LuaMgr::SetBindLists(std::vector<script::Registration::BindList> lists) { _bindLists = std::move(lists); }

void LuaMgr::Init(const std::string& mainScript) {
    Init(mainScript, [this](int p) { tick(p); }, [this] { complete(); });
}

// A custom completeFn replaces complete() entirely. Unless it calls complete() itself,
// newObjectFunc stays unset and IsReady() remains false.
void LuaMgr::Init(const std::string& mainScript, TickFn tickFn, CompleteFn completeFn) {
    _Close();
    scriptAB = ResMgr::LoadAssetBundleImmediate("script.ab");
    // Looks the instance up at call time instead of capturing `this`, so the callback answers
    // false once the manager is gone.
    ResMgr::hasScriptProvider = [](const std::string& name) { return _inst && _inst->HasScript(name); };
    loadRuntimeStartTime = engine::Time::time;
    script::LuaRuntime::SetDefaultModuleLoader(&LuaMgr::luaLoader);
    main = mainScript;
    scriptRuntime = std::make_unique<script::LuaRuntime>(
        script::LuaRuntime::Options{.allowBinaryChunks = allowPrecompiledChunks});
    _tick = std::move(tickFn);
    _complete = std::move(completeFn);
    if (_bindLists.empty()) engine::Log::Warning("LuaMgr: no binding lists were handed over; scripts get no host API");
    _registration = std::make_unique<script::Registration>(
        *scriptRuntime, _bindLists, [this](float progress) {
            // The cast truncates: a progress of 0.375 becomes 37.5 and is reported as 37.
            if (_tick) _tick(static_cast<int>(progress * 100.0f));
        });
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) {
        _registration->RunAll();
        _FinishRegistration();
        return;
    }
    _frameHook = engine->AddFrameHook(engine::FramePhase::BeforeTasks, [this] { _StepRegistration(); });
}

void LuaMgr::_StepRegistration() {
    if (!_registration) return;
    if (_registration->Step(kBindingsPerFrame)) _FinishRegistration();
}

// The hook and the registration are released before the callback runs, so a callback that calls
// Init again starts clean and nothing here later overwrites its new state.
void LuaMgr::_FinishRegistration() {
    if (_frameHook) {
        if (engine::Engine* e = engine::Engine::Current()) e->RemoveFrameHook(_frameHook);
        _frameHook = 0;
    }
    _registration.reset();
    CompleteFn done = _complete;  // complete may re-Init, which replaces _complete
    if (done) done();
}

void LuaMgr::tick(int) {}

void LuaMgr::complete() {
    float seconds = static_cast<float>(engine::Time::time - loadRuntimeStartTime);
    engine::Log::Info(fmt::format("load lua state time:{}", seconds));
    if (!scriptRuntime) return;
    script::ScriptResult made = scriptRuntime->DoChunk(kRequireFunc, "_RequireFunc");
    newObjectFunc = made.value.AsFunction();
    // Running a chunk can execute script code that closes the runtime, hence the repeated test.
    if (!scriptRuntime) return;
    // Probes for the text just to give a message specific to the main script; _RunScript loads it
    // again.
    if (!luaLoader(main)) {
        engine::Log::Errorf("main script \"{}\" is not in script.ab; no script runs", main);
        return;
    }
    if (!_RunScript(main).Ok()) return;
    if (!scriptRuntime) return;  // the main script may have restarted the manager
    script::ScriptFunction mainFn = scriptRuntime->GetGlobalFunction("main");
    if (mainFn.IsValid()) mainFn.Call();
}

// An empty script yields an empty string, which differs from nullopt, the sign of a missing one.
std::optional<std::string> LuaMgr::luaLoader(const std::string& fn) {
    if (!_inst || !_inst->scriptAB) return std::nullopt;
    auto text = _inst->scriptAB->LoadAsset<engine::TextAsset>(fn);
    if (!text) return std::nullopt;
    return std::string(text->Text());
}

// The caller must have checked scriptRuntime, as it is dereferenced here without a test.
script::ScriptResult LuaMgr::_RunScript(const std::string& name) {
    std::optional<std::string> bytes = luaLoader(name);
    if (!bytes) {
        engine::Log::Errorf("script \"{}\" is not in script.ab", name);
        return {script::ScriptResult::Status::Missing, {}};
    }
    // In Lua, a leading "@" marks the chunk name as a file name, so errors read like "shop:12:"
    // instead of quoting source text.
    return scriptRuntime->DoChunk(*bytes, "@" + name);
}

script::ScriptTable LuaMgr::NewObject(const std::string& file) {
    if (!scriptRuntime || !newObjectFunc.IsValid()) {
        engine::Log::Errorf("LuaMgr.NewObject(\"{}\") before the script runtime is ready", file);
        return {};
    }
    return newObjectFunc.Call(file).value.AsTable();
}

// Executes the script anew on each call, without the module caching of `require`, and needs the
// runtime but not the constructor.
script::ScriptTable LuaMgr::DoFile(const std::string& file) {
    if (!scriptRuntime) return {};
    return _RunScript(file).value.AsTable();
}

bool LuaMgr::HasScript(const std::string& file) const { return scriptAB && scriptAB->Contains(file); }

script::ScriptTable LuaMgr::GetGlobalTable(const std::string& key) const {
    return scriptRuntime ? scriptRuntime->GetGlobalTable(key) : script::ScriptTable();
}

script::ScriptFunction LuaMgr::GetGlobalFunction(const std::string& key) const {
    return scriptRuntime ? scriptRuntime->GetGlobalFunction(key) : script::ScriptFunction();
}

bool LuaMgr::IsReady() const { return scriptRuntime && newObjectFunc.IsValid(); }

// ---- static helpers ----

std::optional<std::string> LuaMgr::GetMD5(const std::string& str) {
    try {
        return engine::Md5::Hex(std::string_view(str));
    } catch (const std::exception& e) {
        engine::Log::Errorf("GetMD5 failed: {}", e.what());
        return std::nullopt;
    }
}

std::int32_t LuaMgr::UrlHash(const std::string& url) { return utf16::Hash(url); }

// The hash is signed, so a file name may start with a minus sign: -42 gives "-42".
std::string LuaMgr::PictureCachePath(const std::string& url) {
    return engine::Paths::WritableFile(std::to_string(UrlHash(url)));
}

// A file that is absent or unreadable returns null silently, as an ordinary cache miss; one that
// fails to decode is also logged.
std::shared_ptr<engine::Texture2D> LuaMgr::LoadURLTexture2D(const std::string& url) {
    std::string path = PictureCachePath(url);
    if (!engine::Files::Exists(path)) return nullptr;
    auto bytes = engine::Files::ReadAllBytes(path);
    if (!bytes) return nullptr;
    std::string error;
    std::shared_ptr<engine::Texture2D> tex = engine::Texture2D::Decode(*bytes, error);
    if (!tex) {
        engine::Log::Warningf("picture cache file {} is not an image: {}", path, error);
        return nullptr;
    }
    return tex;
}

// The cache holds a PNG re-encoding of the texture, whatever format the picture first came in.
void LuaMgr::SaveURLTexture2D(const std::string& url, engine::Texture2D* tex) {
    if (!tex) {
        engine::Log::Error("SaveURLTexture2D: no texture");
        return;
    }
    std::string path = PictureCachePath(url);
    if (!engine::Files::WriteAllBytesAtomic(path, tex->EncodeToPNG()))
        engine::Log::Errorf("SaveURLTexture2D: cannot write {}: {}", path, engine::Files::LastError());
}

std::string LuaMgr::GetMacAddress() {
    std::string last;
    // Stops at the first interface with a non-empty address, or at "en0" even if its address is
    // empty. If "lo" has none and "eth0" has one, the latter is returned.
    for (const auto& itf : engine::NetworkInterfaces::All()) {
        last = itf.MacHex();
        if (itf.name == "en0" || !last.empty()) return last;
    }
    return last;
}

std::string LuaMgr::GetIP() { return engine::NetworkInterfaces::LocalIPv4(); }

void LuaMgr::SetTransformParent(engine::Transform& t, engine::Transform* parent) {
    t.SetParent(parent, false);
    t.SetLocalPosition(engine::Vector3::zero());
    t.SetLocalRotation(engine::Quaternion::identity());
    t.SetLocalScale(engine::Vector3::one());
}

// Position and rotation are reset after reparenting because they are relative to the parent; scale
// stays as SetParent left it.
void LuaMgr::SetTransformParentKeepScale(engine::Transform& t, engine::Transform* parent) {
    t.SetParent(parent, true);
    t.SetLocalPosition(engine::Vector3::zero());
    t.SetLocalRotation(engine::Quaternion::identity());
}

void LuaMgr::Vibrate() { engine::Device::Vibrate(); }

// Tests the first touch alone and returns null when there is none. The result vector is allocated
// once and reused by later calls.
engine::GameObject* LuaMgr::ReycastUI() {
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es || engine::Input::TouchCount() == 0) return nullptr;
    if (!raycastResults) raycastResults = new std::vector<engine::RaycastResult>();
    engine::PointerEventData data(es);
    data.position = engine::Input::GetTouch(0).position;
    es->RaycastAll(data, *raycastResults);
    return raycastResults->empty() ? nullptr : raycastResults->front().gameObject.Get();
}

// Objects without a Renderer keep their layer.
void LuaMgr::SetRendererLayer(engine::GameObject& o, const std::string& layerName) {
    int layer = engine::Layers::NameToLayer(layerName);
    for (engine::Renderer* r : o.GetComponentsInChildren<engine::Renderer>(true)) r->GetGameObject()->SetLayer(layer);
}

namespace {

std::optional<std::string> FindLua(const std::string& dir, const std::string& pattern) {
    for (const std::string& sub : engine::Files::ListDirectories(dir))
        if (auto found = FindLua(sub, pattern)) return found;
    // The extension is tested apart from the pattern, so a pattern that also matches "shop.txt"
    // cannot return it.
    for (const std::string& file : engine::Files::ListFiles(dir, pattern))
        if (engine::Files::GetExtension(file) == ".lua") return file;
    return std::nullopt;
}

}  // namespace

bool LuaMgr::FindFile(const std::string& sSourcePath, const std::string& script) {
    return FindLua(sSourcePath, script).has_value();
}

std::optional<std::string> LuaMgr::ReadFile(const std::string& sSourcePath, const std::string& script) {
    auto found = FindLua(sSourcePath, script);
    return found ? EncryptLuaFile(*found) : std::nullopt;
}

// Returns the file's bytes unchanged; nullopt means the read failed.
std::optional<std::string> LuaMgr::EncryptLuaFile(const std::string& script) {
    auto bytes = engine::Files::ReadAllBytes(script);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace host
