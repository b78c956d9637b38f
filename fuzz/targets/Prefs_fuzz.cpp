// The preference store's file in the writable directory. Whatever the file holds, the store
// opens, answers, and the next change writes a file that opens again with that change and
// with the values that were readable before.
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/platform/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string path = fuzz::WriteScratch("prefs.json", fuzz::Bytes(data, size));
    engine::Prefs::Open(path);
    static const char* const kKeys[] = {"Resolution", "OpenConsole", "TestUpdate", "LoginType", "InviteRoom", ""};
    std::vector<std::string> strings;
    std::vector<int> ints;
    std::vector<float> floats;
    for (const char* k : kKeys) {
        strings.push_back(engine::Prefs::GetString(k, "-"));
        ints.push_back(engine::Prefs::GetInt(k, -7));
        floats.push_back(engine::Prefs::GetFloat(k, -7.5f));
    }
    engine::Prefs::SetString("FuzzWritten", "yes");
    engine::Prefs::Open(path);
    FUZZ_EXPECT(engine::Prefs::GetString("FuzzWritten") == "yes");
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        FUZZ_EXPECT(engine::Prefs::GetString(kKeys[i], "-") == strings[i]);
        FUZZ_EXPECT(engine::Prefs::GetInt(kKeys[i], -7) == ints[i]);
        const float f = engine::Prefs::GetFloat(kKeys[i], -7.5f);
        FUZZ_EXPECT(f == floats[i] || (f != f && floats[i] != floats[i]));
    }
    engine::Prefs::Close();
    std::error_code ec;
    std::filesystem::remove(path + ".damaged", ec);
    return 0;
}
