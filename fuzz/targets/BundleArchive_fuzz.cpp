// The zip layer of a bundle file: every entry an archive admits reads back at its declared
// size, or fails with a reason; nothing reads outside the file's bytes.
#include "FuzzSupport.h"
#include "engine/asset/BundleArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    std::string error;
    auto archive = engine::BundleArchive::Open(std::vector<std::uint8_t>(data, data + size), error);
    if (!archive) {
        FUZZ_EXPECT(!error.empty());
        return 0;
    }
    std::uint64_t declared = 0;
    for (std::uint64_t i = 0; i < archive->EntryCount(); ++i) {
        declared += archive->EntrySize(i);
        FUZZ_EXPECT(archive->EntrySize(i) <= engine::BundleArchive::kMaxEntryBytes);
        std::vector<std::uint8_t> out;
        std::string why;
        if (archive->Read(i, out, why))
            FUZZ_EXPECT(out.size() == archive->EntrySize(i));
        else
            FUZZ_EXPECT(!why.empty());
    }
    FUZZ_EXPECT(declared <= engine::BundleArchive::kMaxTotalBytes);
    return 0;
}
