#pragma once
// Shared set-up of the device tests: a virtual-clock engine, a fresh writable directory, a
// log capture, and small readers for what the services write.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Paths.h"
#include "support/LogCapture.h"
#include "support/QrDecode.h"
#include "support/TempDir.h"

namespace gh::test {

class DeviceFixture : public ::testing::Test {
protected:
    LogCapture log;
    TempDir tmp{"device"};
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override {
        engine::Paths::SetWritableDir(tmp.MakeDir("rw"));
        engine = std::make_unique<engine::Engine>();
    }
    void TearDown() override {
        engine.reset();
        engine::Paths::Reset();
    }
};

// Runs a command and returns its standard output (and whether it exited 0).
inline std::string RunCommand(const std::string& command, bool* ok = nullptr) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        if (ok) *ok = false;
        return out;
    }
    char buf[512];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int status = pclose(p);
    if (ok) *ok = status == 0;
    return out;
}

}  // namespace gh::test
