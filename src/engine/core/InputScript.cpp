/*
 * Turns a JSON array into checked entries and then plays them as engine input. Parse runs an
 * EntryReader over the array and keeps the entries only if all of them pass. Play copies them into
 * a Playback and registers a frame hook that shares ownership of it. From then on the hook calls
 * Step, which first moves clicks and drags already under way and then fires the entries that have
 * come due. Stop just sets a flag on the shared Playback, and the next Step sees it and removes
 * the hook.
 */
#include "engine/core/InputScript.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

using Json = nlohmann::json;
using Kind = InputScript::Kind;

constexpr double kTimeSlack = 1e-9;  // the clock sums frame lengths; 3 x 1/60 must reach 0.05

// `fields` says only which keys a kind accepts. Which of them are required is decided in
// EntryReader::_Read, so "pointer" can be listed here and still be left out of the script.
struct KindInfo {
    const char* name;
    Kind kind;
    std::vector<const char*> fields;  // besides "kind", "time" and "frame"
};

// The one table behind both parsing and KindName. A new kind needs a row here, a case in _Read and
// in _Fire, and its name in the "unknown kind" message, which is written out by hand.
const std::vector<KindInfo>& Kinds() {
    static const std::vector<KindInfo> kinds = {
        {"down", Kind::Down, {"position", "pointer"}},
        {"move", Kind::Move, {"position", "pointer"}},
        {"up", Kind::Up, {"position", "pointer"}},
        {"click", Kind::Click, {"position", "pointer"}},
        {"drag", Kind::Drag, {"from", "to", "duration", "pointer"}},
        {"wheel", Kind::Wheel, {"position", "delta"}},
        {"focus", Kind::Focus, {"value"}},
        {"pause", Kind::Pause, {"value"}},
    };
    return kinds;
}

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The value as it stands in the file, cut short.
std::string Shown(const Json& v) {
    std::string s = v.dump();
    // The result is at most 40 bytes: 37 of the text and the three dots.
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// An integer that fits a long long; none for fractions, other types and huge values.
std::optional<long long> WholeNumber(const Json& v) {
    // The unsigned case must come first, because is_number_integer is also true for unsigned
    // values. The parser stores 5 as unsigned and -5 as signed; 9223372036854775808 is one too
    // large for a long long and gives none instead of wrapping to a negative number.
    if (v.is_number_unsigned()) {
        const auto u = v.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return std::nullopt;
        return static_cast<long long>(u);
    }
    if (v.is_number_integer()) return v.get<long long>();
    return std::nullopt;
}

// Reads one entry; every failure names the entry and the field.
class EntryReader {
public:
    // Keeps a reference to the JSON value, so the reader must not outlive the parsed document.
    // Parse uses it as a temporary within one statement.
    EntryReader(const Json& j, std::size_t index) : _j(j), _where("entry " + std::to_string(index)) {}

    bool Read(InputScript::Entry& e, std::string& error) {
        if (!_Read(e)) {
            error = _error;
            return false;
        }
        return true;
    }

private:
    // Checks in a fixed order: kind, unknown fields, time or frame, then the fields of the kind.
    // The first failure ends the reading, so an entry with several mistakes reports one. `e` may
    // be partly filled by then, which does no harm because Parse throws the whole list away.
    bool _Read(InputScript::Entry& e) {
        if (!_j.is_object()) return _Fail("must be an object, got " + Shown(_j));
        const Json* kind = _Find("kind");
        if (!kind) return _Fail("\"kind\" is missing");
        if (!kind->is_string()) return _Fail("\"kind\" must be a string, got " + Shown(*kind));
        const std::string name = kind->get<std::string>();
        const auto& kinds = Kinds();
        auto info = std::find_if(kinds.begin(), kinds.end(), [&](const KindInfo& k) { return name == k.name; });
        if (info == kinds.end())
            return _Fail("unknown kind " + Quote(name) + " (down, move, up, click, drag, wheel, focus, pause)");
        e.kind = info->kind;
        // From here on errors carry the kind as well, as in `entry 2 ("drag")`. The earlier
        // failures have no valid kind to show.
        _where += " (" + Quote(name) + ")";

        // Refusing unknown keys turns a misspelt optional field into an error; "pointr" would
        // otherwise leave the pointer silently at 0. It also refuses "pointer" on a wheel entry,
        // whose row does not list it.
        for (const auto& item : _j.items()) {
            const std::string& key = item.key();
            const bool known = key == "kind" || key == "time" || key == "frame" ||
                               std::any_of(info->fields.begin(), info->fields.end(), [&](const char* f) { return key == f; });
            if (!known) return _Fail("unknown field " + Quote(key));
        }
        if (!_When(e)) return false;
        // The && chains stop at the first field that fails, so _error holds the message of that
        // field. A drag stores "from" in `position`, which lets _Fire press a click and a drag
        // with the same code.
        switch (e.kind) {
            case Kind::Down:
            case Kind::Move:
            case Kind::Up:
            case Kind::Click: return _Pointer(e) && _Vector("position", e.position);
            case Kind::Drag:
                return _Pointer(e) && _Vector("from", e.position) && _Vector("to", e.to) && _Duration(e);
            case Kind::Wheel: return _Vector("position", e.position) && _Vector("delta", e.delta, "[x, y] wheel steps");
            case Kind::Focus:
            case Kind::Pause: {
                const Json* v = _Find("value");
                if (!v) return _Fail("\"value\" is missing");
                if (!v->is_boolean()) return _Fail("\"value\" must be true or false, got " + Shown(*v));
                e.value = v->get<bool>();
                return true;
            }
        }
        return true;
    }

    // Sets exactly one of `time` and `frame`. Play relies on this: it sorts entries into two lists
    // by whether `time` is set and dereferences `frame` for the rest.
    bool _When(InputScript::Entry& e) {
        const Json* time = _Find("time");
        const Json* frame = _Find("frame");
        if (time && frame) return _Fail("has both \"time\" and \"frame\"; give one");
        if (!time && !frame) return _Fail("has neither \"time\" nor \"frame\"");
        if (time) {
            if (!time->is_number() || !std::isfinite(time->get<double>()) || time->get<double>() < 0)
                return _Fail("\"time\" must be a number of seconds, 0 or more, got " + Shown(*time));
            e.time = time->get<double>();
            return true;
        }
        const std::optional<long long> n = WholeNumber(*frame);
        if (!n || *n < 0) return _Fail("\"frame\" must be a whole number, 0 or more, got " + Shown(*frame));
        e.frame = *n;
        return true;
    }

    bool _Pointer(InputScript::Entry& e) {
        const Json* p = _Find("pointer");
        if (!p) return true;
        const std::optional<long long> n = WholeNumber(*p);
        // The range is checked on the long long, before the cast to int, so a huge id is refused
        // instead of turning into some other finger.
        if (!n || *n < -1 || *n > std::numeric_limits<int>::max())
            return _Fail("\"pointer\" must be a finger id (0 or more) or -1 for the mouse, got " + Shown(*p));
        e.pointer = static_cast<int>(*n);
        return true;
    }

    bool _Vector(const char* field, Vector2& out, const char* meaning = "[x, y] in screen pixels") {
        const Json* v = _Find(field);
        if (!v) return _Fail(Quote(field) + " is missing");
        // The order of the tests matters: the elements are indexed only once the value is known to
        // be an array of two.
        bool ok = v->is_array() && v->size() == 2 && (*v)[0].is_number() && (*v)[1].is_number();
        if (ok) {
            out = Vector2(static_cast<float>((*v)[0].get<double>()), static_cast<float>((*v)[1].get<double>()));
            // Tested after narrowing to float, since a number such as 1e39 is finite as a double
            // but too large for a float.
            ok = std::isfinite(out.x) && std::isfinite(out.y);
        }
        return ok || _Fail(Quote(field) + " must be " + meaning + ", got " + Shown(*v));
    }

    bool _Duration(InputScript::Entry& e) {
        const Json* d = _Find("duration");
        if (!d) return _Fail("\"duration\" is missing");
        if (!d->is_number() || !std::isfinite(d->get<double>()) || d->get<double>() < 0)
            return _Fail("\"duration\" must be a number of seconds, 0 or more, got " + Shown(*d));
        e.duration = d->get<double>();
        return true;
    }

    // Returns null for an absent field. A field given as JSON null is found, and then fails the
    // type check of its caller.
    const Json* _Find(const char* field) const {
        auto it = _j.find(field);
        return it == _j.end() ? nullptr : &*it;
    }
    // Returns false so that callers can record the error and leave in one statement.
    bool _Fail(const std::string& message) {
        _error = _where + ": " + message;
        return false;
    }

    const Json& _j;
    std::string _where;
    std::string _error;
};

}  // namespace

// The running side: lives in the engine's frame hook, which drops it once it is done.
struct InputScript::Playback {
    struct Gesture {
        std::size_t entry;
        double start;  // seconds since Play when it pressed
        bool reached = false;  // a drag that arrived at "to": it releases next frame
    };

    std::vector<Entry> entries;
    std::string source;
    // Not owned. Step uses it to remove the hook, and focus and pause entries act on it.
    Engine* engine = nullptr;
    int hookId = 0;
    double startTime = 0;
    long long startFrame = 0;
    std::vector<std::size_t> byTime, byFrame;  // entry indexes, in firing order
    // Positions in byTime and byFrame of the next entry to fire. They only move forward, so an
    // entry fires at most once.
    std::size_t nextTime = 0, nextFrame = 0;
    std::vector<Gesture> gestures;
    std::set<int> pressed;  // pointers this script holds down
    bool stopped = false;

    // Open gestures count as unfinished: when the last entry is a click, both lists are used up in
    // the frame of the press while the release is still to come.
    bool Finished() const {
        return stopped || (nextTime == byTime.size() && nextFrame == byFrame.size() && gestures.empty());
    }

    // One frame of playback. Gestures advance before new entries fire, so a click pressed in this
    // frame is released in the next one at the earliest. It also frees the pointer in time: a
    // click at frame 3 releases at frame 4 before a "down" at frame 4 presses the same pointer
    // again.
    void Step() {
        if (!stopped) {
            const double now = Time::unscaledTime - startTime;
            // The frame after the one Play was called in counts as 0: with startFrame 10,
            // frameCount 11 gives 11 - 10 - 1 = 0.
            const long long frame = Time::frameCount - startFrame - 1;
            std::erase_if(gestures, [&](Gesture& g) { return _Advance(g, now); });
            std::vector<std::size_t> due;
            // A long frame can make several entries due at once. If the clock goes from 0.05 to
            // 0.25, entries at 0.1 and 0.2 both fire in this step.
            while (nextTime < byTime.size() && *entries[byTime[nextTime]].time <= now + kTimeSlack)
                due.push_back(byTime[nextTime++]);
            while (nextFrame < byFrame.size() && *entries[byFrame[nextFrame]].frame <= frame)
                due.push_back(byFrame[nextFrame++]);
            // Merges the two lists back into file order by entry index. This also overrides the
            // times within one frame: if entry 0 is at 0.2 and entry 1 at 0.1 and both are due,
            // entry 0 fires first.
            std::sort(due.begin(), due.end());
            for (std::size_t i : due) _Fire(i, now);
        }
        // Keep this last. The hook holds a reference to this playback, and if the script has
        // already let go of its own, removing the hook may end the object's life.
        if (Finished()) engine->RemoveFrameHook(hookId);
    }

private:
    void _Warn(std::size_t i, const std::string& what) {
        Log::Warningf("{}: entry {} ({}): {}; skipped", source, i, Quote(KindName(entries[i].kind)), what);
    }
    bool _Press(std::size_t i, int pointer, Vector2 at) {
        // insert reports whether the pointer was new, so the check and the bookkeeping are one
        // step. A refused press injects nothing and leaves the earlier press in place.
        if (!pressed.insert(pointer).second) {
            _Warn(i, "pointer " + std::to_string(pointer) + " is already down");
            return false;
        }
        if (pointer >= 0) {
            Input::InjectTouch(pointer, at, TouchPhase::Began);
        } else {
            // The position goes in before the button, so that the press belongs to the new place
            // and not to where the mouse was last.
            Input::InjectMousePosition(at);
            Input::InjectMouseButton(0, true);
        }
        return true;
    }
    bool _Move(std::size_t i, int pointer, Vector2 to) {
        if (pointer < 0) {  // the mouse also moves unpressed
            Input::InjectMousePosition(to);
            return true;
        }
        if (!pressed.count(pointer)) {
            _Warn(i, "pointer " + std::to_string(pointer) + " is not down");
            return false;
        }
        Input::InjectTouch(pointer, to, TouchPhase::Moved);
        return true;
    }
    void _Release(std::size_t i, int pointer, Vector2 at) {
        // Erasing doubles as the check that the script holds the pointer; a release without a
        // press injects nothing.
        if (!pressed.erase(pointer)) {
            _Warn(i, "pointer " + std::to_string(pointer) + " is not down");
            return;
        }
        if (pointer >= 0) {
            Input::InjectTouch(pointer, at, TouchPhase::Ended);
        } else {
            Input::InjectMousePosition(at);
            Input::InjectMouseButton(0, false);
        }
    }

    void _Fire(std::size_t i, double now) {
        const Entry& e = entries[i];
        switch (e.kind) {
            case Kind::Down: _Press(i, e.pointer, e.position); break;
            case Kind::Move: _Move(i, e.pointer, e.position); break;
            case Kind::Up: _Release(i, e.pointer, e.position); break;
            case Kind::Click:
            case Kind::Drag:
                // A gesture is recorded only if its press went through; otherwise a refused click
                // would release a pointer that another entry holds. The start is the time of this
                // frame, not the entry's own: a drag due at 1.0 but fired at 1.02 is measured from
                // 1.02 and keeps its full duration.
                if (_Press(i, e.pointer, e.position)) gestures.push_back({i, now});
                break;
            case Kind::Wheel:
                Input::InjectMousePosition(e.position);
                Input::InjectMouseScroll(e.delta);
                break;
            case Kind::Focus: engine->SetFocus(e.value); break;
            case Kind::Pause: engine->SetPause(e.value); break;
        }
    }

    // One frame of a click or drag under way; true when it has released.
    bool _Advance(Gesture& g, double now) {
        const Entry& e = entries[g.entry];
        if (e.kind == Kind::Click) {
            _Release(g.entry, e.pointer, e.position);
            return true;
        }
        if (g.reached) {
            _Release(g.entry, e.pointer, e.to);
            return true;
        }
        const double elapsed = now - g.start;
        // Arriving and releasing take separate frames, so the pointer is moved to "to" before it
        // is lifted there. The slack makes up for rounding in the summed clock.
        g.reached = elapsed + kTimeSlack >= e.duration;
        // Example: 0.05 s into a drag of 0.2 s from x 0 to x 100, part is 0.25 and the pointer
        // moves to x 25. A duration of 0 counts as reached on the first advance, so it is not
        // divided by.
        const float part = g.reached ? 1.0f : static_cast<float>(elapsed / e.duration);
        return !_Move(g.entry, e.pointer, Vector2::Lerp(e.position, e.to, part));  // released by another entry
    }
};

InputScript::InputScript() = default;

InputScript::~InputScript() { Stop(); }

const char* InputScript::KindName(Kind kind) {
    // The "?" below is for a value that has no row in the table.
    for (const KindInfo& k : Kinds())
        if (k.kind == kind) return k.name;
    return "?";
}

// Stops a running playback and drops the old entries before reading, so both are gone even if the
// new text turns out to be wrong.
bool InputScript::Parse(std::string_view json, std::string& error, std::string source) {
    Stop();
    _entries.clear();
    _source = std::move(source);
    Json root;
    try {
        root = Json::parse(json);
    } catch (const Json::parse_error& e) {
        const std::string what = e.what();
        const std::size_t cut = what.find("] ");  // drop the library's exception id
        error = "not valid JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2));
        return false;
    }
    if (!root.is_array()) {
        error = "must be a JSON array of entries, got " + Shown(root);
        return false;
    }
    // Filled on the side and moved into _entries only when the last entry has passed, so a bad
    // entry cannot leave half a script behind.
    std::vector<Entry> entries(root.size());
    for (std::size_t i = 0; i < root.size(); ++i)
        if (!EntryReader(root[i], i).Read(entries[i], error)) return false;
    _entries = std::move(entries);
    return true;
}

// If the file cannot be read, Parse is not reached, and the earlier entries and a running playback
// stay as they were.
bool InputScript::Load(const std::string& path, std::string& error) {
    std::optional<std::string> text = Files::ReadAllText(path);
    if (!text) {
        error = Files::LastError().empty() ? "cannot read " + path : Files::LastError();
        return false;
    }
    if (!Parse(*text, error, path)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Works on a copy of the entries, so a later Parse does not disturb the indexes a playback holds.
// The old playback is only flagged by Stop; its hook injects nothing more and removes itself at
// its next step. With no entries, IsFinished is true right away.
void InputScript::Play(Engine& engine) {
    Stop();
    auto p = std::make_shared<Playback>();
    p->entries = _entries;
    p->source = _source;
    p->engine = &engine;
    p->startTime = Time::unscaledTime;
    p->startFrame = Time::frameCount;
    for (std::size_t i = 0; i < _entries.size(); ++i) (_entries[i].time ? p->byTime : p->byFrame).push_back(i);
    std::stable_sort(p->byTime.begin(), p->byTime.end(),
                     [&](std::size_t a, std::size_t b) { return *_entries[a].time < *_entries[b].time; });
    std::stable_sort(p->byFrame.begin(), p->byFrame.end(),
                     [&](std::size_t a, std::size_t b) { return *_entries[a].frame < *_entries[b].frame; });
    // The lambda holds its own shared_ptr, which keeps the playback alive after the script is
    // gone. Step needs hookId to remove the hook, so the id has to be stored before the first step
    // runs.
    p->hookId = engine.AddFrameHook(FramePhase::BeforeInput, [p] { p->Step(); });
    _playback = std::move(p);
}

void InputScript::Stop() {
    // The pointer is kept, not reset, so that IsFinished reports true after a Stop; before the
    // first Play it is null and IsFinished reports false.
    if (_playback) _playback->stopped = true;  // its hook drops it in the next frame
}

bool InputScript::IsFinished() const { return _playback && _playback->Finished(); }

}  // namespace engine
