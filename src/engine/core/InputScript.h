#pragma once
// InputScript: a JSON script of pointer, wheel, focus and pause events, played into the
// engine at their times. Pointer and wheel events go through Input, so the event system reads
// them in its Update as it reads a device's touches; focus and pause go to the Engine, which
// tells the running components (OnApplicationFocus / OnApplicationPause).
//
// The file is a JSON array of entries; each entry is an object with "kind", exactly one of
// "time" and "frame", and the fields of its kind:
//   "time": seconds (>= 0) of unscaled time since Play; the entry fires in the first frame
//           whose clock has reached it (the game's time scale does not delay input).
//   "frame": n (integer >= 0): the n-th frame since Play, 0 being the first.
//   "pointer": optional, default 0: a finger id (>= 0), or -1 for the mouse's left button.
//   Positions are [x, y] in screen pixels: origin at the bottom-left corner, y up, the space
//   of the event system's raycasts and of RectTransform's screen rect.
//
//   kind     fields                              what happens
//   "down"   "position", "pointer"               the pointer is pressed there
//   "move"   "position", "pointer"               it moves there (the mouse may move unpressed)
//   "up"     "position", "pointer"               it is released there
//   "click"  "position", "pointer"               down, then up in the next frame
//   "drag"   "from", "to", "duration", "pointer" down at "from"; in each following frame a move
//                                                along the line, as far as the time since the
//                                                down over "duration" (seconds >= 0) says, up
//                                                to "to"; up at "to" in the frame after that
//   "wheel"  "position", "delta"                 the mouse moves there and the wheel turns by
//                                                [x, y] steps (y > 0 up)
//   "focus"  "value"                             true: the application gains focus, false: loses it
//   "pause"  "value"                             true: the application pauses, false: resumes
//
// Entries due in the same frame fire in file order; a click or drag that began earlier takes
// its step first. Any other field, a missing one, a wrong type or value refuses the whole
// script with an error naming the entry (numbered from 0, as in the array) and the field, e.g.
// `entry 2 ("drag"): "duration" is missing`. While playing, a press (down, click, drag) of a
// pointer the script holds down, and a move or up of a finger it does not hold down, are
// skipped with a warning in the log (a drag whose finger was lifted by another entry ends).
//
// Ownership: the script copies its entries into the playback, which lives in a frame hook of
// the engine until every entry has fired or Stop; the script may go before or after the
// engine. Threading: main thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"

namespace engine {

class Engine;

class InputScript {
public:
    enum class Kind { Down, Move, Up, Click, Drag, Wheel, Focus, Pause };

    struct Entry {
        Kind kind = Kind::Down;
        std::optional<double> time;      // seconds since Play; or:
        std::optional<long long> frame;  // frames since Play
        int pointer = 0;                 // finger id, or -1 for the mouse
        Vector2 position;                // drag: "from"
        Vector2 to;                      // drag
        double duration = 0;             // drag
        Vector2 delta;                   // wheel
        bool value = false;              // focus, pause
    };

    InputScript();
    ~InputScript();  // stops the playback
    InputScript(const InputScript&) = delete;
    InputScript& operator=(const InputScript&) = delete;

    // Parses a script. False with `error` set when any entry is wrong; the script then holds
    // no entries. `source` names the script in the playback's warnings.
    bool Parse(std::string_view json, std::string& error, std::string source = "input script");
    // Reads and parses a file; errors name it.
    bool Load(const std::string& path, std::string& error);
    const std::vector<Entry>& Entries() const { return _entries; }

    // Plays the entries on `engine`, counting time and frames from its next frame: each frame,
    // before input advances, the entries due are injected. A second Play starts over.
    void Play(Engine& engine);
    // Injects nothing more; a pointer left pressed stays pressed.
    void Stop();
    // True once a Play has fired every entry and released every click and drag, or stopped.
    bool IsFinished() const;

    static const char* KindName(Kind kind);

private:
    struct Playback;
    std::vector<Entry> _entries;
    std::string _source;
    std::shared_ptr<Playback> _playback;
};

}  // namespace engine
