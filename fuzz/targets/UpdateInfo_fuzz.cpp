// The version manifest ("update.json"), packaged, local and from the server. A record that
// parses is written back as a text that parses to the same record.
#include "FuzzSupport.h"
#include "update/UpdateInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::string error;
    auto info = host::UpdateInfo::Parse(fuzz::Text(data, size), error);
    FUZZ_EXPECT(info.has_value() == error.empty());
    if (!info) return 0;
    auto again = host::UpdateInfo::Parse(info->ToJson(), error);
    FUZZ_EXPECT(again && *again == *info);
    return 0;
}
