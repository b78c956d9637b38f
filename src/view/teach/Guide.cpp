/*
 * Reports a hint when its object is destroyed, whether or not it was ever looked at.
 */
#include "view/teach/Guide.h"

#include <string>

#include "engine/platform/Log.h"
#include "view/teach/Lobby.h"

namespace host {

void Guide::OnDestroy() {
    script::ScriptTable lobby = LobbyTable();
    // Only a missing function is warned about here; other failed calls get no message here.
    if (lobby.IsValid() && lobby.CallPlain("saveGuide", GuideId).status == script::ScriptResult::Status::Missing)
        engine::Log::Warning(GetName() + ": Guide: Lobby has no function \"saveGuide\"; hint " + std::to_string(GuideId) +
                             " is not saved");
}

}  // namespace host
