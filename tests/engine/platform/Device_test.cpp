/*
 * Checks the device identifier and the overridable device descriptions. The identifier is 32
 * lowercase hex digits kept in a file under the writable directory, so it belongs to that
 * directory and outlives the process state. Device and Paths both hold process-wide state, which
 * is why the fixture resets the two after each test.
 */
#include "engine/platform/Device.h"

#include <gtest/gtest.h>

#include "engine/platform/Paths.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine;
using gh::test::TempDir;

class DeviceTest : public testing::Test {
protected:
    void TearDown() override {
        Device::Reset();
        Paths::Reset();
    }
};

TEST_F(DeviceTest, IdentifierIsStablePerWritableDir) {
    TempDir a, b;
    Paths::SetWritableDir(a.path());
    std::string idA = Device::deviceUniqueIdentifier();
    ASSERT_EQ(idA.size(), 32u);
    EXPECT_EQ(idA.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(Device::deviceUniqueIdentifier(), idA);
    // A restart (fresh process state) reads the stored one.
    Device::Reset();
    EXPECT_EQ(Device::deviceUniqueIdentifier(), idA);
    Paths::SetWritableDir(b.path());
    std::string idB = Device::deviceUniqueIdentifier();
    EXPECT_NE(idB, idA);
    Paths::SetWritableDir(a.path());
    // There is no Reset between the switches, so a cached identifier must not be reused once the
    // writable directory has changed.
    EXPECT_EQ(Device::deviceUniqueIdentifier(), idA);
}

TEST_F(DeviceTest, MalformedStoredIdentifierIsReplaced) {
    TempDir dir;
    dir.Write("device_id", "not-an-id");
    Paths::SetWritableDir(dir.path());
    gh::test::LogCapture log;
    std::string id = Device::deviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_TRUE(log.Contains("malformed", LogType::Warning));
    // The replacement is written back at once, with a line break that is not part of the
    // identifier. Reading it later has to strip that break, or the stored value would be 33
    // characters long and count as malformed.
    EXPECT_EQ(dir.Read("device_id"), id + "\n");
}

TEST_F(DeviceTest, DescriptionOverridesAndVibration) {
    EXPECT_FALSE(Device::deviceModel().empty());
    EXPECT_FALSE(Device::operatingSystem().empty());
    Device::SetDeviceModel("Phone X");
    Device::SetOperatingSystem("Android OS 11");
    EXPECT_EQ(Device::deviceModel(), "Phone X");
    EXPECT_EQ(Device::operatingSystem(), "Android OS 11");
    Device::Vibrate();
    Device::Vibrate();
    EXPECT_EQ(Device::vibrateCount(), 2);
}
