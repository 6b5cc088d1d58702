// The engine core runs without a platform: pictures fail with a log line and the
// rest goes on; installing the SDL platform brings them back.
#include <gtest/gtest.h>

#include "eng/backend.h"
#include "eng/image.h"
#include "eng/renderer.h"

using namespace eng;

TEST(PlatformBackend, TheCoreRunsWithoutAPlatformAndSdlCanBeInstalledAgain) {
    Image red;
    red.width = red.height = 2;
    red.rgba = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    const std::string png = encodePNG(red);
    ASSERT_FALSE(png.empty());

    endSdlPlatform();
    EXPECT_FALSE(loadImageMemory(png).has_value());
    EXPECT_TRUE(encodePNG(red).empty());
    EXPECT_NE(makeSoftwareBackend(8, 8), nullptr) << "the headless renderer needs no platform";

    useSdlPlatform();
    auto back = loadImageMemory(png);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->rgba, red.rgba);
}
