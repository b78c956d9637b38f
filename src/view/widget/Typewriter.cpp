#include "view/widget/Typewriter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "script/Utf16.h"

namespace host {
namespace {

// The first n code units as UTF-8, leaving out a high surrogate whose pair is not in yet.
std::string Prefix(const std::u16string& units, int n) {
    std::u16string_view shown(units.data(), static_cast<std::size_t>(n));
    if (!shown.empty() && shown.back() >= 0xD800 && shown.back() <= 0xDBFF) shown.remove_suffix(1);
    return utf16::ToUtf8(shown);
}

}  // namespace

void Typewriter::Start() {
    Showtext = GetGameObject()->GetComponent<engine::Text>();
    SetContent();
}

void Typewriter::SetContent() {
    _Stop();
    engine::Text* text = Showtext.Get();
    if (!text) {
        engine::Log::Error(GetName() + ": Typewriter needs a Text on the same object");
        return;
    }
    curPos = 0;
    sContent = text->GetText();
    _units = utf16::FromUtf8(sContent);
    engine::Log::Info("lenth++" + std::to_string(_units.size()));
    text->SetText("");
    _repeating = true;
    _task = StartTask(_Repeat());
    if (!_repeating) _task = 0;  // it ended within its first step
}

void Typewriter::Typing() {
    engine::Text* text = Showtext.Get();
    const int length = static_cast<int>(_units.size());
    if (!text || curPos >= length) {
        _repeating = false;
        return;
    }
    if (length == curPos + 1) _repeating = false;  // the last character
    ++curPos;
    text->SetText(Prefix(_units, curPos));
}

void Typewriter::_Stop() {
    _repeating = false;
    if (_task) StopTask(_task);
    _task = 0;
}

engine::FrameTask Typewriter::_Repeat() {
    // Steps are due at start + k x fSpeed; a step that is due is taken in the first frame whose
    // clock has reached it (a millionth of a second of slack for the sums of frame times).
    const double start = engine::Time::time;
    for (long k = 1;; ++k) {
        Typing();
        if (!_repeating) {
            _task = 0;
            co_return;
        }
        const double due = start + static_cast<double>(k) * fSpeed;
        co_await engine::WaitUntil{[due] { return engine::Time::time + 1e-6 >= due; }};
    }
}

void Typewriter::Update() {
    engine::Text* text = Showtext.Get();
    if (!text || sContent.find(text->GetText()) != std::string::npos) return;
    engine::Log::Info("typing");
    SetContent();
}

}  // namespace host
