/*
 * Takes a tutorial hook from waiting to shown to done. OnEnable resets it, Start wires the
 * controls, Update polls the shared progress map until the step matches, and a press reaches
 * handleTeach through a listener and moves the map on. That map links the hooks: completing one
 * can let another on the same track appear. Until Init has run, steps read as 0 and cannot be set.
 */
#include "view/teach/Teach.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include "engine/platform/Log.h"
#include "view/teach/Lobby.h"

namespace host {
namespace {

// Convert.ToInt32 of what "getPlayerLV" returned: integers, floats rounded half to even, whole
// numbers in strings, booleans as 1 and 0. Anything else gives nothing.
std::optional<int> ToInt32(const script::ScriptValue& v) {
    using T = script::ScriptValue::Type;
    constexpr double kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    switch (v.GetType()) {
    case T::Bool: return v.AsBool() ? 1 : 0;
    case T::Int:
    case T::Number: {
        // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range test comes after
        // rounding and before the cast, because casting an out-of-range double to int is
        // undefined.
        const double d = v.GetType() == T::Int ? static_cast<double>(v.AsInt()) : std::nearbyint(v.AsNumber());
        if (!std::isfinite(d) || d < kMin || d > kMax) return std::nullopt;
        return static_cast<int>(d);
    }
    case T::String: {
        const std::string& s = v.AsString();
        int out = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // The whole string must be used up: "12" and "-3" pass, while "12a", " 12", "1.0" and an
        // empty string give nothing.
        if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
        return out;
    }
    default: return std::nullopt;
    }
}

}  // namespace

// Calling this again replaces the map, so every track falls back to step 0.
void Teach::Init() { teachs.emplace(); }

void Teach::SetTeach(int key, int value) {
    if (!teachs) throw std::logic_error("Teach.SetTeach before Teach.Init: the tutorial progress does not exist yet");
    (*teachs)[key] = value;
}

int Teach::StepOf(int key) {
    if (!teachs) return 0;
    auto it = teachs->find(key);
    return it == teachs->end() ? 0 : it->second;
}

void Teach::OnEnable() {
    isShow = false;
    UpdatePlayerLV();
}

void Teach::Start() {
    if (engine::GameObject* ui = teachUI.Get(); ui && ui->IsActiveSelf()) ui->SetActive(false);
    if (!button.Get()) {
        if (engine::Transform* parent = parentTran.Get()) {
            // With `button` unset, each child is wired separately, so a press on one leaves the
            // listeners of the others armed.
            const std::vector<engine::Transform*> children = parent->Children();
            for (engine::Transform* child : children) {
                engine::Transform* target = buttonPath.empty() ? child : child->Find(buttonPath);
                if (target) _Wire(target->GetGameObject());
            }
        }
    }
    if (engine::Button* b = button.Get()) _Wire(b->GetGameObject());
    UpdatePlayerLV();
}

void Teach::_Wire(engine::GameObject* target) {
    engine::ObjectRef<Teach> self(this);
    // The id is known only after AddListener returns, yet the listener needs it to remove itself,
    // so both share this slot, filled afterwards.
    auto id = std::make_shared<engine::ListenerId>(0);
    // `button`, when set, is the control itself, whatever else its object carries.
    engine::Button* b = button.Get() && button->GetGameObject() == target ? button.Get() : target->GetComponent<engine::Button>();
    if (b) {
        engine::ObjectRef<engine::Button> ref(b);
        *id = b->onClick.AddListener([self, ref, id] {
            if (Teach* t = self.Get()) t->handleTeach();
            if (engine::Button* owner = ref.Get()) owner->onClick.RemoveListener(*id);
        });
        _buttonListeners.emplace_back(ref, *id);
        return;
    }
    if (auto* toggle = target->GetComponent<engine::Toggle>()) {
        engine::ObjectRef<engine::Toggle> ref(toggle);
        *id = toggle->onValueChanged.AddListener([self, ref, id](bool on) {
            // Switching off returns before the removal, so the listener stays armed for the next
            // switch-on.
            if (!on) return;
            if (Teach* t = self.Get()) t->handleTeach();
            if (engine::Toggle* owner = ref.Get()) owner->onValueChanged.RemoveListener(*id);
        });
        _toggleListeners.emplace_back(ref, *id);
        return;
    }
    if (!buttonPath.empty()) engine::Log::Error("Teach未找到UI：" + buttonPath);
}

// The lists keep the ids of listeners that a press has already removed, so removal is requested
// for those as well.
void Teach::OnDestroy() {
    for (auto& [b, id] : _buttonListeners)
        if (engine::Button* owner = b.Get()) owner->onClick.RemoveListener(id);
    for (auto& [t, id] : _toggleListeners)
        if (engine::Toggle* owner = t.Get()) owner->onValueChanged.RemoveListener(id);
    _buttonListeners.clear();
    _toggleListeners.clear();
}

void Teach::UpdatePlayerLV() {
    script::ScriptTable lobby = LobbyTable();
    if (!lobby.IsValid()) return;
    script::ScriptResult r = lobby.CallPlain("getPlayerLV");
    if (r.status == script::ScriptResult::Status::Missing) {
        engine::Log::Warning(GetName() + ": Teach: Lobby has no function \"getPlayerLV\"; the level stays " +
                             std::to_string(playerLv));
        return;
    }
    // On a failed call the previous level stays, which is 1 if none was ever read.
    if (!r.Ok()) return;  // the script error is in the log already
    if (std::optional<int> level = ToInt32(r.value)) playerLv = *level;
    else engine::Log::Warning(GetName() + ": Teach: Lobby.getPlayerLV gave no integer; the level stays " +
                              std::to_string(playerLv));
}

// The level must match exactly: with lv 5, a player at level 6 does not see the hook. playerLv is
// a stored copy, so a level gained while waiting counts only after the next UpdatePlayerLV.
bool Teach::_ShouldShow() const {
    if (!teachs) return false;
    return (lv <= 0 || lv == playerLv) && StepOf(type) == teachId && teachUI.Get();
}

void Teach::Update() {
    // isShow also stays set after completion, which keeps a finished hook from showing again
    // before OnEnable clears it.
    if (isShow) return;
    if (!teachs) {
        // Update runs every frame, so the flag limits this error to one per component.
        if (!_warnedNoProgress) engine::Log::Error(GetName() + ": Teach: the tutorial progress does not exist (Teach.Init has not run)");
        _warnedNoProgress = true;
        return;
    }
    if (!_ShouldShow()) return;
    teachUI->SetActive(true);
    isShow = true;
}

void Teach::handleTeach() {
    if (!isShow) return;
    // The local step is set before the scripts are asked, so it advances even if saving fails.
    // With type 1, teachId 2 and localTeachId 3, track 1 goes from 2 to 3, and a waiting hook with
    // teachId 3 can show at its next Update.
    SetTeach(type, localTeachId);
    if (serverTeachId > 0) {
        script::ScriptTable lobby = LobbyTable();
        if (lobby.IsValid() &&
            lobby.CallPlain("saveTeach", type, localTeachId, serverTeachId).status == script::ScriptResult::Status::Missing)
            engine::Log::Warning(GetName() + ": Teach: Lobby has no function \"saveTeach\"; step " +
                                 std::to_string(localTeachId) + " is kept on this device only");
    }
    if (engine::GameObject* ui = teachUI.Get()) ui->SetActive(false);
}

}  // namespace host
