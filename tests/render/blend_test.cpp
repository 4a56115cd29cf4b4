// Blending one colour into one pixel: the fixed alphas, the worked channel examples, and every
// alpha against the rounding rule on each channel separately.
#include <gtest/gtest.h>

#include <cstdint>

#include "render/blend.h"

namespace {

struct ChannelCase {
    std::uint32_t color;
    std::uint32_t pixel;
    std::uint8_t alpha;
    std::uint32_t expected;
};

void PrintTo(const ChannelCase& c, std::ostream* os) {
    *os << "s " << c.color << " d " << c.pixel << " alpha " << int{c.alpha};
}

class BlendChannel : public ::testing::TestWithParam<ChannelCase> {};

// Every channel mixes alike and on its own, so each example is tried in red, green and blue.
TEST_P(BlendChannel, MixesEachChannelAlone) {
    const ChannelCase c = GetParam();
    for (const int shift : {0, 8, 16}) {
        const std::uint32_t got = blend_pixel(c.alpha, c.color << shift, c.pixel << shift);
        EXPECT_EQ(got, std::uint32_t{c.alpha} << 24 | c.expected << shift) << "shift " << shift;
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, BlendChannel,
                         ::testing::Values(ChannelCase{255, 0, 128, 127}, // fall and rise
                                           ChannelCase{0, 255, 128, 127}, // give the same value
                                           ChannelCase{255, 0, 187, 186},
                                           ChannelCase{0, 255, 187, 68},
                                           ChannelCase{255, 0, 254, 253}, // only 255 reaches s
                                           ChannelCase{0, 255, 1, 254}));

TEST(Blend, AlphaZeroKeepsThePixelWord) {
    for (const std::uint32_t pixel : {0x00000000u, 0x12345678u, 0xFFFFFFFFu, 0x80FF00FFu}) {
        EXPECT_EQ(blend_pixel(0, 0xBBFFFFFF, pixel), pixel);
    }
}

TEST(Blend, AlphaFullWritesTheColorWord) {
    for (const std::uint32_t color : {0x00000000u, 0xBB0000FFu, 0x01FFFFFFu, 0xFFFFFFFFu}) {
        EXPECT_EQ(blend_pixel(255, color, 0x7F123456), color);
    }
}

// d + (s - d) x alpha / 256 with the quotient floored, in signed arithmetic: an independent
// statement of the same rule.
int floored_mix(int s, int d, int alpha) {
    const int n = (s - d) * alpha;
    return d + (n >= 0 ? n / 256 : -((-n + 255) / 256));
}

TEST(Blend, EveryPartialAlphaFollowsTheFlooredMixAndSetsTheAlphaByte) {
    const int samples[] = {0, 1, 2, 90, 127, 128, 129, 200, 254, 255};
    for (int alpha = 1; alpha <= 254; ++alpha) {
        for (const int s : samples) {
            for (const int d : samples) {
                // Different values in the three channels catch one lane spilling into the next.
                const std::uint32_t color = s | (255 - s) << 8 | (s ^ 0x55) << 16 | 0x12u << 24;
                const std::uint32_t pixel = d | (255 - d) << 8 | (d ^ 0x55) << 16 | 0xEDu << 24;
                const std::uint32_t expected = static_cast<std::uint32_t>(alpha) << 24 |
                                               floored_mix(s, d, alpha) |
                                               floored_mix(255 - s, 255 - d, alpha) << 8 |
                                               floored_mix(s ^ 0x55, d ^ 0x55, alpha) << 16;
                ASSERT_EQ(blend_pixel(static_cast<std::uint8_t>(alpha), color, pixel), expected)
                    << "alpha " << alpha << " s " << s << " d " << d;
            }
        }
    }
}

} // namespace
