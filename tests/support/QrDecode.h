#pragma once
// DecodeQr: the texts zbarimg (an independent QR decoder) finds in a picture, one per line
// ("" when none). Fails the calling test when zbarimg is not installed
// (scripts/install-deps.sh installs it).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace gh::test {

inline std::string DecodeQr(const std::string& pngPath) {
    if (std::system("command -v zbarimg >/dev/null 2>&1") != 0) {
        ADD_FAILURE() << "zbarimg is missing: run scripts/install-deps.sh";
        return {};
    }
    std::string out;
    FILE* p = popen(("zbarimg --raw -q '" + pngPath + "' 2>/dev/null").c_str(), "r");
    if (!p) {
        ADD_FAILURE() << "cannot run zbarimg";
        return out;
    }
    char buf[512];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

}  // namespace gh::test
