/*
 * Answers the update screen by looking up a launcher text or opening a dialog, and finally starts
 * resources and then scripts. The class keeps no state: the player's answer comes back through the
 * callback moved into the dialog.
 */
#include "boot/LaunchUpdateUi.h"

#include <optional>
#include <utility>

#include "boot/DialogBox.h"
#include "boot/Strings.h"
#include "res/ResMgr.h"
#include "script/LuaMgr.h"
#include "update/UpdateVerifier.h"

namespace host {

std::string LaunchUpdateUi::GetText(Text which) const {
    const Strings& s = Strings::Current();
    switch (which) {
        case Text::CheckApp: return s.checkapp;
        case Text::CheckRes: return s.checkres;
        case Text::DownloadRes: return s.downloadres;
        case Text::DecompressRes: return s.decompressres;
        case Text::NeedUpdateApp: return s.needupdateapp;
        case Text::NeedUpdateRes: return s.needupdateres;
        case Text::RetryRes: return s.retryres;
    }
    // A value without a case above gives an empty string.
    return {};
}

void LaunchUpdateUi::AppOutdated(const std::string& content, std::function<void()> onOk) {
    DialogBox::Show(content, DialogBox::Callback(std::move(onOk)));
}

void LaunchUpdateUi::ConfirmDownload(const std::string& content, std::function<void(bool)> onAnswer) {
    DialogBox::Show(content, DialogBox::Callback2(std::move(onAnswer)));
}

// The result only says whether a dialog came up; the player's choice goes to onAnswer.
bool LaunchUpdateUi::Repair(std::function<void(bool)> onAnswer) {
    return DialogBox::Show(std::nullopt, DialogBox::Callback2(std::move(onAnswer)), std::string("RepairDialogBox")) !=
           nullptr;
}

void LaunchUpdateUi::Repaired(std::function<void()> onOk) {
    DialogBox::Show(std::nullopt, DialogBox::Callback(std::move(onOk)), std::string("RepairDialogBox2"));
}

void LaunchUpdateUi::HandOver() {
    ResMgr::Inst().Init();
    // The directory and the chunk permission must be set before Init, because Init starts the main
    // script.
    LuaMgr::workDir = "luanew";
    LuaMgr::Inst().allowPrecompiledChunks = UpdateVerifier::PrecompiledScriptsAllowed();
    LuaMgr::Inst().Init("Main");
}

}  // namespace host
