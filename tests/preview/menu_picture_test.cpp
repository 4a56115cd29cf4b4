// A picture laid out as the home menu's frame: at the top left, cut to the frame, over black.
#include "tools/companion/preview/menu_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Case {
    const char* what;
    std::uint8_t r, g, b, a;
    std::uint32_t word; // AABBGGRR
};

TEST(MenuPicture, EachPixelIsBlendedOverBlackByItsAlpha) {
    const Case cases[] = {
        {"opaque", 0x12, 0x80, 0xFF, 255, 0xFFFF8012u},
        {"fully transparent, colour bytes not black", 0xFF, 0xFF, 0xFF, 0, 0xFF000000u},
        {"half", 0xFF, 0x80, 0x01, 128, 0xFF014080u}, // 128, 64.25, 0.502
        {"a little", 200, 100, 50, 1, 0xFF000001u},   // 0.78, 0.39, 0.20
    };
    for (const Case& c : cases) {
        const std::uint8_t rgba[4] = {c.r, c.g, c.b, c.a};
        std::vector<std::uint32_t> frame;
        lay_picture(rgba, 1, 1, 512, frame);
        EXPECT_EQ(frame[0], c.word) << c.what;
        EXPECT_EQ(frame[1], 0xFF000000u) << c.what << ": beyond the picture";
    }
}

TEST(MenuPicture, APictureLargerThanTheFrameIsCut) {
    std::vector<std::uint8_t> rgba(600u * 300u * 4u, 0xFF);
    std::vector<std::uint32_t> frame;
    lay_picture(rgba.data(), 600, 300, 512, frame);
    ASSERT_EQ(frame.size(), 512u * 272u);
    EXPECT_EQ(frame.back(), 0xFFFFFFFFu);
}

} // namespace
