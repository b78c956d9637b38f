#pragma once
// Teach: a tutorial hook on a UI object. It shows its overlay `teachUI` once the player has
// reached step `teachId` of tutorial track `type` (and, with `lv` above 0, has exactly that
// level), waits for a press of the highlighted control, then moves the track to
// `localTeachId` and, with `serverTeachId` above 0, asks the scripts to save the step.
//
// Progress: one process-wide map from track to step, created empty by Init (the launcher calls
// it at start-up) and set by SetTeach (scripts, and hooks when completed); a track without an
// entry is at step 0. Before Init there is no map: SetTeach refuses (std::logic_error) and no
// hook shows.
//
// Per hook: before its first frame it hides `teachUI`, wires one-shot listeners to the control
// (`button`, or each direct child of `parentTran`, or the object at `buttonPath` below each
// child: a Button press, else a Toggle switched on; a child without the path is skipped, and
// one without either control logs "Teach未找到UI：" and the path), and reads the player's level.
// Every frame while not shown it tests: lv <= 0 or lv == the level; the track's step equals
// teachId (no entry: teachId is 0); teachUI exists. Then teachUI shows. A listener's first call
// removes it; it completes the hook only while the overlay shows, so a press before that
// disarms the hook for the rest of the component's life. Completion: SetTeach(type,
// localTeachId), "saveTeach"(type, localTeachId, serverTeachId) when serverTeachId > 0, hide
// teachUI; the hook stays shown-and-done until re-enabled. Enabling resets it to waiting and
// reads the level again.
//
// Scripts: the global table "Lobby" holds "getPlayerLV" (its result, converted to an integer,
// is the level) and "saveTeach", called as plain functions. Without a script runtime or a
// "Lobby" table the level is kept and nothing is saved, and the local progress still advances;
// a "Lobby" without one of the functions is logged as a warning and handled the same way.
//
// Ownership: owned by its GameObject; the controls are handles. Threading: main thread only.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Event.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIBehaviour.h"

namespace host {

class Teach : public engine::UIBehaviour {
public:
    // Serialized.
    int type = 1;
    int teachId = 0;
    int localTeachId = 0;
    int serverTeachId = 0;
    engine::ObjectRef<engine::GameObject> teachUI;
    engine::ObjectRef<engine::Button> button;
    std::string buttonPath;
    engine::ObjectRef<engine::Transform> parentTran;
    int lv = 0;

    Teach() = default;
    const char* TypeName() const override { return "Teach"; }

    // The progress map (see above).
    static void Init();
    static void SetTeach(int key, int value);
    static bool IsInitialised() { return teachs.has_value(); }
    // The step of a track: its entry, or 0.
    static int StepOf(int key);
    static inline std::optional<std::map<int, int>> teachs;

    bool IsShowing() const { return isShow; }
    int PlayerLevel() const { return playerLv; }
    // The level from "Lobby".getPlayerLV, when the scripts can tell.
    void UpdatePlayerLV();
    // What a listener runs: completes the hook while it shows.
    void handleTeach();

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void _Wire(engine::GameObject* target);
    bool _ShouldShow() const;

    bool isShow = false;
    int playerLv = 1;
    bool _warnedNoProgress = false;
    // One-shot listeners still armed, to remove them when the hook goes.
    std::vector<std::pair<engine::ObjectRef<engine::Button>, engine::ListenerId>> _buttonListeners;
    std::vector<std::pair<engine::ObjectRef<engine::Toggle>, engine::ListenerId>> _toggleListeners;
};

}  // namespace host
