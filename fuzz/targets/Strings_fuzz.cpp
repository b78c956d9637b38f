// The launcher texts ("strings.json"): any text gives a record of six texts, each the file's
// string or its default.
#include "FuzzSupport.h"
#include "boot/Strings.h"
#include "engine/platform/BinaryReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const host::Strings s = host::Strings::Parse(fuzz::Text(data, size));
    for (const std::string* t : {&s.checkapp, &s.checkres, &s.downloadres, &s.decompressres, &s.needupdateapp,
                                 &s.needupdateres})
        FUZZ_EXPECT(engine::BinaryReader::IsValidUtf8(*t));
    return 0;
}
