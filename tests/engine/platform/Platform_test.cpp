/*
 * Switches the process-wide platform name through its accepted values and checks that other
 * spellings are refused, logged and leave the current name alone.
 */
#include "engine/platform/Platform.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

using namespace engine;

TEST(Platform, OnlyKnownNames) {
    EXPECT_EQ(Platform::current(), "pc");
    gh::test::LogCapture log;
    for (auto name : {"android", "ios", "pc"}) {
        EXPECT_TRUE(Platform::SetCurrent(name));
        EXPECT_EQ(Platform::current(), name);
    }
    EXPECT_TRUE(Platform::SetCurrent("android"));
    EXPECT_TRUE(Platform::IsAndroid());
    for (auto bad : {"", "Android", "windows", "../pc"}) EXPECT_FALSE(Platform::SetCurrent(bad)) << bad;
    EXPECT_EQ(Platform::current(), "android");
    // One error for each of the four bad names, and none from the accepted ones.
    EXPECT_EQ(log.Count(LogType::Error), 4);
    Platform::SetCurrent("pc");
}
