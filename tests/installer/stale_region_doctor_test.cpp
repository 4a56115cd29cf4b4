// doctor names an imported region whose window is over, as check does.
#include <gtest/gtest.h>

#include "tests/installer/stick_fixture.h"
#include "tools/companion/checker/region_window.h"
#include "tools/companion/installer/doctor.h"

namespace {

using namespace stick_fixture;

TEST(Doctor, SaysWhenAHolidaysRegionsWindowIsOver) {
    Sticks s;
    write(s.stick / "seplugins/dayplate.prx", tiny_module());
    write(s.stick / "seplugins/vsh.txt", "ms0:/seplugins/dayplate.prx 1\n");
    write(s.stick / "seplugins/dayplate/msg01.txt",
          std::string(checker::holidays_region_begin) + "\n#dayplate window 2020-01-01 to 2020-12-31\n" +
              "[01] 2020-01-01\n*がんじつ\n" + checker::holidays_region_end + "\n");
    checker::CheckReport report;
    std::string stick_error;
    ASSERT_TRUE(installer::doctor(s.stick, std::nullopt, {}, report, stick_error)) << stick_error;
    std::string all;
    for (const checker::Finding& f : report.findings)
        all += checker::format_finding(f) + "\n";
    EXPECT_NE(all.find("msg01.txt:2: warning: holidays JP written for 2020-01-01 to 2020-12-31; run dayplate "
                       "holidays JP again [stale-region]\n"),
              std::string::npos)
        << all;
    EXPECT_EQ(checker::exit_status(report), 1);
}

} // namespace
