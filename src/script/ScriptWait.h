#pragma once
// ScriptWait: what a script coroutine yields to wait (ScriptCoroutine), one script class per
// kind: WaitForSeconds(s) (scaled time; 0 or less waits one frame), WaitForSecondsRealtime(s),
// WaitForFixedUpdate(), WaitForEndOfFrame(), WaitUntil(fn) and WaitWhile(fn) (fn is called
// once per frame from the next frame on, after Update). Yielding nil waits for the next frame
// and yielding an AsyncOperation waits until it is done. The coroutine copies what it needs
// when it reads the wait, so one wait object can be yielded again and again.
// Threading: main thread.
#include "engine/core/Object.h"
#include "script/ScriptRef.h"

namespace host {

class ScriptWait : public engine::Object {
public:
    enum class Kind { Seconds, RealSeconds, FixedUpdate, EndOfFrame, Until, While };

    const char* TypeName() const override;
    Kind kind() const { return _kind; }
    float seconds = 0;
    script::ScriptFunction condition;  // Until / While

protected:
    explicit ScriptWait(Kind k) : _kind(k) {}

private:
    Kind _kind;
};

// One C++ type per kind, so each is a script class of its own.
template <ScriptWait::Kind K>
class ScriptWaitOf final : public ScriptWait {
public:
    ScriptWaitOf() : ScriptWait(K) {}
};

}  // namespace host
