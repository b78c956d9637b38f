// A player's LocalData save file. The pairs read before any damage are whole, and they are
// written and read back unchanged.
#include "FuzzSupport.h"
#include "script/LocalData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::vector<std::pair<std::string, std::string>> entries;
    (void)host::LocalData::Parse(fuzz::Text(data, size), entries);
    const std::vector<std::uint8_t> bytes = host::LocalData::Serialize(entries);
    std::vector<std::pair<std::string, std::string>> again;
    const std::string error =
        host::LocalData::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), again);
    FUZZ_EXPECT(error.empty());
    FUZZ_EXPECT(again == entries);
    return 0;
}
