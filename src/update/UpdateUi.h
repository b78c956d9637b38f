#pragma once
// UpdateUi: what the update screen needs from the launcher that shows it: the texts of its
// steps, the questions it asks the user, and the hand-over once the update is over. The
// launcher implements it (texts from "strings.json", the DialogBox templates, the start of the
// resource manager and the scripts); tests and tools give their own.
//
// The screen calls these on the main thread, each question at most once per run; a callback
// it passes may be called later (when the user answers) or not at all (the app quits first).
#include <functional>
#include <string>

namespace host {

class UpdateUi {
public:
    enum class Text {
        CheckApp,       // checking the app version
        CheckRes,       // checking the resource version
        DownloadRes,    // downloading resources
        DecompressRes,  // installing the packaged resources
        NeedUpdateApp,  // a newer app is required
        NeedUpdateRes,  // the download question; "{0}" is the total size
        RetryRes,       // a failed download waits; "{0}" is the seconds left
    };

    virtual ~UpdateUi() = default;

    virtual std::string GetText(Text which) const = 0;
    // A newer app is required: the message with one button, which calls onOk.
    virtual void AppOutdated(const std::string& content, std::function<void()> onOk) = 0;
    // The download of `content`'s size is asked for (mobile network); onAnswer(true) goes on.
    virtual void ConfirmDownload(const std::string& content, std::function<void(bool)> onAnswer) = 0;
    // The installed set cannot be used: asks whether to repair. False when nothing could be
    // shown (the screen then quits).
    virtual bool Repair(std::function<void(bool)> onAnswer) = 0;
    // The repair is done and the app must restart: says so, then onOk.
    virtual void Repaired(std::function<void()> onOk) = 0;
    // The update is over and its screen gone: the final resource set opens and the scripts
    // start.
    virtual void HandOver() = 0;
};

}  // namespace host
