// The channel configuration ("channel.json"). A text that is refused leaves the configuration
// as it was; one that is taken is kept whole for the scripts.
#include "FuzzSupport.h"
#include "net/ThirdChannel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    host::ThirdChannel::Reset();
    const std::string text(fuzz::Text(data, size));
    const std::string before = host::ThirdChannel::config;
    const host::ThirdChannel::Config old = host::ThirdChannel::GetConfig();
    host::ThirdChannel::LoadConfig(text);
    const host::ThirdChannel::Config& now = host::ThirdChannel::GetConfig();
    if (host::ThirdChannel::config == before && text != before) {
        FUZZ_EXPECT(now.name == old.name && now.id == old.id && now.openInviteRoom == old.openInviteRoom);
    } else {
        FUZZ_EXPECT(host::ThirdChannel::config == text);
    }
    host::ThirdChannel::Reset();
    return 0;
}
