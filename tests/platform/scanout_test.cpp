// The scan-out model: the line times the display's timing gives, and which rows count as
// written after the scan-out read them.
#include <gtest/gtest.h>

#include "platform/host/scanout.h"

namespace {

TEST(Scanout, LinesFollowTheBlankAtTheFramesLineRate) {
    EXPECT_NEAR(scanout_frame_seconds, 1 / 59.94, 1e-6);
    EXPECT_NEAR(scanout_blank_seconds, 14 * scanout_line_seconds, 1e-12);
    EXPECT_DOUBLE_EQ(scanout_reads_line_at(0), scanout_blank_seconds);
    EXPECT_NEAR(scanout_reads_line_at(271) + scanout_line_seconds, scanout_frame_seconds,
                1e-9);
}

// One pixel a line time: a stretch done by the time its line is read is in time, one done
// later shows part old; a line counts once however many of its stretches are late, and lines
// off the screen are not counted.
TEST(Scanout, CountsEachLineWrittenAfterItWasReadOnce) {
    const double per_pixel = scanout_line_seconds;
    const int at_line_20 = 14 + 20; // pixels done when line 20 is read
    const RowStretch stretches[] = {
        {20, at_line_20},     {21, at_line_20 + 2}, {21, at_line_20 + 3}, {22, at_line_20 + 1},
        {300, 100000},        {-1, 100000},
    };
    EXPECT_EQ(rows_written_late(stretches, 6, per_pixel), 1); // line 21 only
    EXPECT_EQ(rows_written_late(stretches, 1, per_pixel * 1.01), 1);
    EXPECT_EQ(rows_written_late(stretches, 0, per_pixel), 0);
}

// The margin is the tightest stretch's, a start delay comes off every stretch alike, and a
// stretch off the screen or a frame of none leaves the whole frame.
TEST(Scanout, TheMarginIsTheTightestShownStretchsAfterTheStartDelay) {
    const double per_pixel = scanout_line_seconds;
    const RowStretch stretches[] = {{20, 14 + 10}, {21, 14 + 20}, {300, 0}, {-1, 0}};
    EXPECT_NEAR(scanout_margin_seconds(stretches, 4, per_pixel, 0), 1 * scanout_line_seconds,
                1e-12); // line 21, done a line before it is read
    EXPECT_NEAR(scanout_margin_seconds(stretches, 4, per_pixel, 3 * scanout_line_seconds),
                -2 * scanout_line_seconds, 1e-12);
    EXPECT_DOUBLE_EQ(scanout_margin_seconds(stretches + 2, 2, per_pixel, 0),
                     scanout_frame_seconds);
}

TEST(Scanout, APixelCostsItsInstructionsAndTwoAccessesAtTheClock) {
    EXPECT_DOUBLE_EQ(seconds_per_blended_pixel(20, 1), 22 / 222e6);
    EXPECT_GT(seconds_per_blended_pixel(18, pessimistic_cycles_per_access),
              seconds_per_blended_pixel(18, typical_cycles_per_access));
}

} // namespace
