/*
 * Registers the update screen and the download object with the engine's type registry under fixed
 * names, after the engine and UI types.
 */
#include "update/UpdateTypes.h"

#include "engine/template/TypeRegistry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "update/HttpDownload.h"
#include "update/UpdateDownload.h"

namespace host {

void RegisterUpdateTypes() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a repeated or nested call returns at once.
    done = true;
    engine::TypeRegistry::RegisterEngineTypes();
    engine::UiTypes::Register();
    using engine::TypeRegistry;
    TypeRegistry::Register<UpdateDownload>("UpdateDownload")
        .Field("slider", &UpdateDownload::slider)
        .Field("loadString", &UpdateDownload::loadString)
        .Field("percent", &UpdateDownload::percent)
        .Field("downloadString", &UpdateDownload::downloadString);
    TypeRegistry::Register<HttpDownloadObject>("HttpDownloadObject");
}

}  // namespace host
