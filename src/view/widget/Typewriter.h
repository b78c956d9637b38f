#pragma once
// Typewriter: shows a text label's text one character at a time.
//
// Before the first frame it takes the Text on its object and begins: the label's text becomes
// the content (sContent; the log gets "lenth++" and its length), the label is cleared, and the
// typing step runs at once and then every fSpeed seconds of game time (scheduled from the
// start, so steps do not drift): it appends the next character, and the step that appends the
// last one ends the repetition. n characters take (n - 1) x fSpeed seconds; an empty content
// ends at once. Characters are UTF-16 code units, as on the phones (a pair that encodes one
// character shows once both halves are in). Every frame, a label whose text is no longer part
// of the content (something else wrote it) logs "typing" and begins again with the new text.
// Ownership: owned by its GameObject; the label is a handle. Threading: main thread only.
#include <string>

#include "engine/core/FrameTask.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBehaviour.h"

namespace host {

class Typewriter : public engine::UIBehaviour {
public:
    // Serialized.
    float fSpeed = 0.1f;

    engine::ObjectRef<engine::Text> Showtext;
    std::string sContent;
    int curPos = 0;

    Typewriter() = default;
    const char* TypeName() const override { return "Typewriter"; }

    // Begins with the label's current text.
    void SetContent();
    // One step: the next character.
    void Typing();
    bool IsTyping() const { return _repeating; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::FrameTask _Repeat();
    void _Stop();

    std::u16string _units;  // sContent as UTF-16
    engine::TaskId _task = 0;
    bool _repeating = false;
};

}  // namespace host
