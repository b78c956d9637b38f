// The package's "settings.json". A damaged file leaves the defaults; whatever it holds, the
// description the host logs never shows a secret's value.
#include "FuzzSupport.h"
#include "engine/platform/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    using engine::Settings;
    Settings::Reset();
    const std::string path = fuzz::WriteScratch("settings.json", fuzz::Bytes(data, size));
    (void)Settings::Load(path);
    const std::string described = Settings::Describe();
    for (std::string_view key : {Settings::UpdateBaseUrl, Settings::CrashReportAppId, Settings::VoiceAppId,
                                 Settings::VoiceAppKey, Settings::ToonShader, Settings::CaFile}) {
        const std::string value = Settings::GetString(key);
        (void)Settings::GetInt(key, -1);
        if (Settings::IsSecret(key) && !value.empty())
            FUZZ_EXPECT(described.find(std::string(key) + "=" + value + "\n") == std::string::npos);
    }
    Settings::Reset();
    return 0;
}
