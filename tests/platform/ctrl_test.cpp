// The pad: samples as the scenario set them, time-stamped by the virtual clock.
#include <cstring>

#include "platform/ctrl.h"
#include "tests/platform/sim_fixture.h"

namespace {

using PadTest = SimTest;

TEST_F(PadTest, PeekReportsTheScenariosPad) {
    EXPECT_EQ(sceCtrlSetSamplingCycle(0), 0);
    EXPECT_EQ(sceCtrlSetSamplingMode(1), 0);
    SceCtrlData pad;
    std::memset(&pad, 0xee, sizeof pad);
    ASSERT_EQ(sceCtrlPeekBufferPositive(&pad, 1), 1);
    EXPECT_EQ(pad.buttons, 0u);
    EXPECT_EQ(pad.stick_x, 128);
    EXPECT_EQ(pad.stick_y, 128);
    for (unsigned char r : pad.reserved)
        EXPECT_EQ(r, 0);

    sim::run_for(123456);
    sim::set_pad(0x4200, 10, 250);
    ASSERT_EQ(sceCtrlPeekBufferPositive(&pad, 1), 1);
    EXPECT_EQ(pad.buttons, 0x4200u);
    EXPECT_EQ(pad.stick_x, 10);
    EXPECT_EQ(pad.stick_y, 250);
    EXPECT_EQ(pad.time_stamp, 123456u);
}

TEST_F(PadTest, ScheduledPressAndRelease) {
    sim::at(1000, [] { sim::set_pad(0x8000); });
    sim::at(2000, [] { sim::set_pad(0); });
    SceCtrlData pad;
    sim::run_for(1500);
    sceCtrlPeekBufferPositive(&pad, 1);
    EXPECT_EQ(pad.buttons, 0x8000u);
    sim::run_for(1000);
    sceCtrlPeekBufferPositive(&pad, 1);
    EXPECT_EQ(pad.buttons, 0u);
}

} // namespace
