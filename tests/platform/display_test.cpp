// The display: buffer geometry per configuration and the home menu's redraw at every vblank.
#include <cstring>
#include <vector>

#include "platform/display.h"
#include "platform/thread_manager.h"
#include "tests/platform/sim_fixture.h"

namespace {

using DisplayTest = SimTest;

struct Geometry {
    int buffer_width;
    int pixel_format;
};

class DisplayGeometryTest : public SimTest, public ::testing::WithParamInterface<Geometry> {
  protected:
    void configure(sim::Config& config) override {
        config.buffer_width = GetParam().buffer_width;
        config.pixel_format = GetParam().pixel_format;
    }
};

TEST_P(DisplayGeometryTest, ReportsTheShownBuffer) {
    int mode = -1, width = -1, height = -1;
    sceDisplayGetMode(&mode, &width, &height);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 272);
    void* top = nullptr;
    int buffer_width = 0, format = -1;
    EXPECT_EQ(sceDisplayGetFrameBuf(&top, &buffer_width, &format, mode), 0);
    EXPECT_EQ(top, sim::displayed_buffer());
    EXPECT_EQ(buffer_width, GetParam().buffer_width);
    EXPECT_EQ(format, GetParam().pixel_format);
    // The whole buffer is there: the last byte of the last line can be written.
    std::size_t bytes = std::size_t(buffer_width) * 272 * (format == 3 ? 4 : 2);
    static_cast<unsigned char*>(top)[bytes - 1] = 0x5a;
}

INSTANTIATE_TEST_SUITE_P(Layouts, DisplayGeometryTest,
                         ::testing::Values(Geometry{512, 3}, Geometry{480, 3}, Geometry{512, 0},
                                           Geometry{512, 1}, Geometry{512, 2}));

TEST_F(DisplayTest, WallpaperIsAFixedBlueToTealGradient) {
    const std::uint32_t* pixels = sim::displayed_buffer();
    auto red = [](std::uint32_t p) { return int(p & 0xff); };
    auto green = [](std::uint32_t p) { return int(p >> 8 & 0xff); };
    auto blue = [](std::uint32_t p) { return int(p >> 16 & 0xff); };
    std::uint32_t top = pixels[5], bottom = pixels[271 * 512 + 5];
    EXPECT_EQ(top >> 24, 0xffu);
    EXPECT_GT(blue(top), green(top));
    EXPECT_GT(green(bottom), green(top));
    EXPECT_LT(red(top), 80);
    std::vector<std::uint32_t> first(pixels, pixels + 512 * 272);
    sim::reset(config_);
    EXPECT_TRUE(std::memcmp(first.data(), sim::displayed_buffer(), first.size() * 4) == 0);
}

std::vector<std::uint32_t> seen_at_wake;

TEST_F(DisplayTest, MenuRedrawsBeforeVblankWaitersWake) {
    config_.menu_frame.assign(512 * 272, 0xff336699u);
    sim::reset(config_);
    seen_at_wake.clear();
    auto painter = +[](SceSize, void*) -> int {
        for (;;) {
            void* top = nullptr;
            int width = 0, format = 0;
            sceDisplayGetFrameBuf(&top, &width, &format, 0);
            auto* pixels = static_cast<std::uint32_t*>(top);
            seen_at_wake.push_back(pixels[20 * 512 + 10]);
            pixels[20 * 512 + 10] = 0xffffffffu; // the overlay's pixel
            sceDisplayWaitVblankStart();
        }
    };
    sceKernelStartThread(sceKernelCreateThread("painter", painter, 16, 1024, 0, nullptr), 0,
                         nullptr);
    sim::run_for(3 * 16684);
    ASSERT_EQ(seen_at_wake.size(), 4u);
    for (std::uint32_t p : seen_at_wake)
        EXPECT_EQ(p, 0xff336699u);
    EXPECT_EQ(sim::displayed_buffer()[20 * 512 + 10], 0xffffffffu) << "drawn after the last vblank";
}

TEST_F(DisplayTest, HostWritesAreCoveredAtTheNextVblank) {
    std::uint32_t* pixels = sim::displayed_buffer();
    std::uint32_t menu = pixels[0];
    pixels[0] = 0x12345678u;
    sim::run_for(16682);
    EXPECT_EQ(pixels[0], 0x12345678u) << "no vblank yet";
    sim::run_for(1);
    EXPECT_EQ(pixels[0], menu);
    pixels[0] = 0x12345678u;
    sim::run_for(16684);
    EXPECT_EQ(pixels[0], menu);
}

TEST_F(DisplayTest, SixteenBitMenuFrameIsPacked) {
    config_.pixel_format = 0;                          // 5-6-5
    config_.menu_frame.assign(512 * 272, 0xff0000ffu); // red
    sim::reset(config_);
    auto* halves = reinterpret_cast<const std::uint16_t*>(sim::displayed_buffer());
    EXPECT_EQ(halves[0], 0x001f);
    EXPECT_EQ(halves[512 * 272 - 1], 0x001f);
}

TEST_F(DisplayTest, MisSizedMenuFrameIsRejected) {
    sim::Config config = config_;
    config.menu_frame.assign(480 * 272, 0);
    EXPECT_THROW(sim::reset(config), std::invalid_argument);
}

} // namespace
