// The file list ("filelist.bytes"), as read from the package, the writable directory and the
// update server. Damage gives an empty list; a whole list survives a write and a re-read.
#include "FuzzSupport.h"
#include "update/FileVerInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::string error;
    const host::FileVerInfo::Map map = host::FileVerInfo::Parse(fuzz::Bytes(data, size), error);
    FUZZ_EXPECT(error.empty() || map.empty());  // all or nothing
    FUZZ_EXPECT(host::FileVerInfo::Read(fuzz::Bytes(data, size)) == map);
    if (!error.empty()) return 0;
    std::string again;
    FUZZ_EXPECT(host::FileVerInfo::Parse(host::FileVerInfo::Serialize(map), again) == map);
    FUZZ_EXPECT(again.empty());
    return 0;
}
