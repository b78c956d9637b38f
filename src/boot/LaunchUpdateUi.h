#pragma once
// LaunchUpdateUi: the launcher's side of the update screen. Texts come from the launcher texts
// in force (Strings::Current()); questions are the DialogBox templates ("DialogBox" for a
// newer app, "DialogBoxYesNo" for the download, "RepairDialogBox" and "RepairDialogBox2" for
// the repair); the hand-over opens the final resource set (ResMgr::Init), sets the script
// directory to "luanew" and starts the main script "Main" (LuaMgr::Init), with precompiled
// chunks only when signed updates allow them (UpdateVerifier::PrecompiledScriptsAllowed).
// Threading: main thread only.
#include "update/UpdateUi.h"

namespace host {

class LaunchUpdateUi final : public UpdateUi {
public:
    std::string GetText(Text which) const override;
    void AppOutdated(const std::string& content, std::function<void()> onOk) override;
    void ConfirmDownload(const std::string& content, std::function<void(bool)> onAnswer) override;
    bool Repair(std::function<void(bool)> onAnswer) override;
    void Repaired(std::function<void()> onOk) override;
    void HandOver() override;
};

}  // namespace host
