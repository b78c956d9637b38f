// The binary reader under the file list, the download marker and LocalData. The input is a
// program: the first byte counts the operations that follow, the rest is the data they read.
// Every read stays inside the data, advances by what it read, and strings come out as UTF-8.
#include <algorithm>

#include "FuzzSupport.h"
#include "engine/platform/BinaryReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t opCount = std::min<std::size_t>(data[0], size - 1);
    const std::uint8_t* ops = data + 1;
    engine::BinaryReader r(fuzz::Bytes(data + 1 + opCount, size - 1 - opCount));
    const std::size_t total = r.Remaining();
    try {
        for (std::size_t i = 0; i < opCount; ++i) {
            const std::size_t before = r.Position();
            std::size_t expect = 0;
            switch (ops[i] % 13) {
                case 0: r.ReadByte(); expect = 1; break;
                case 1: r.ReadInt32(); expect = 4; break;
                case 2: r.ReadUInt32(); expect = 4; break;
                case 3: r.ReadInt64(); expect = 8; break;
                case 4: r.ReadUInt64(); expect = 8; break;
                case 5: r.ReadFloat(); expect = 4; break;
                case 6: r.ReadDouble(); expect = 8; break;
                case 7: r.ReadBool(); expect = 1; break;
                case 8: {
                    const std::size_t n = ops[i] >> 4;
                    FUZZ_EXPECT(r.ReadBytes(n).size() == n);
                    expect = n;
                    break;
                }
                case 9: {
                    const std::uint32_t n = r.Read7BitEncodedInt();
                    FUZZ_EXPECT(r.Position() - before >= 1 && r.Position() - before <= 5);
                    // A count read from the data, as the readers take counts.
                    if (n <= r.Remaining()) {
                        const std::size_t at = r.Position();
                        r.Skip(n);
                        FUZZ_EXPECT(r.Position() == at + n);
                    }
                    continue;
                }
                case 10: {
                    const std::string s = r.ReadString();
                    FUZZ_EXPECT(engine::BinaryReader::IsValidUtf8(s));
                    FUZZ_EXPECT(r.Position() - before > s.size());
                    continue;
                }
                case 11: r.Skip(ops[i] >> 4); expect = ops[i] >> 4; break;
                default: FUZZ_EXPECT(r.AtEnd() == (r.Remaining() == 0)); continue;
            }
            FUZZ_EXPECT(r.Position() == before + expect);
        }
    } catch (const engine::FormatError&) {
    }
    FUZZ_EXPECT(r.Position() <= total);
    return 0;
}
