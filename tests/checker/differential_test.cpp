// The checker's model of a stick against the plugin's own loaders: generated sticks full of
// traps, the fixture stick and the example stick, date by date.
#include <gtest/gtest.h>

#include <random>

#include "tests/checker/differential.h"
#include "tests/temp_folder.h"
#include "tools/checker/check_stick.h"
#include "tools/checker/text_display.h"

namespace {

const std::filesystem::path source_dir = DAYPLATE_SOURCE_DIR;

class TempStick : public ::testing::Test {
  protected:
    void SetUp() override { stick_ = make_temp_folder("checker"); }
    void TearDown() override { remove_temp_folder(stick_); }

    std::filesystem::path stick_;
};

std::string describe(const differential::StickFiles& files) {
    std::string out;
    if (files.settings) {
        out += "dayplate.ini " + checker::in_quotes(*files.settings) + "\n";
    }
    for (const auto& [month, bytes] : files.months) {
        out += "msg" + std::to_string(month) + " " + checker::in_quotes(bytes) + "\n";
    }
    if (files.countdown) {
        out += "msg_cd.txt " + checker::in_quotes(*files.countdown) + "\n";
    }
    return out;
}

TEST_F(TempStick, GeneratedSticksShowWhatTheCheckerSays) {
    std::mt19937 rng(20241224);
    int failures = 0;
    for (int i = 0; i < 300 && failures < 3; ++i) {
        differential::StickFiles files = differential::random_stick(rng);
        differential::write_stick(stick_, files);
        auto found = differential::disagreements(stick_, differential::dates_for(files, rng));
        if (!found.empty()) {
            ++failures;
            ADD_FAILURE() << "stick " << i << ":\n" << describe(files) << found.front();
        }
    }
}

TEST_F(TempStick, FullListStopsAt255AndTheCheckerSaysWhere) {
    differential::StickFiles files;
    std::string month = "[01]\n";
    for (int i = 1; i <= 250; ++i) {
        month += "*m" + std::to_string(i) + "\n";
    }
    files.months[3] = month;
    files.countdown = "";
    for (int i = 1; i <= 10; ++i) {
        *files.countdown += "[03/01]e" + std::to_string(i) + "\n";
    }
    differential::write_stick(stick_, files);
    EXPECT_EQ(differential::disagreements(stick_, {{2024, 3, 1}, {2023, 3, 1}}),
              std::vector<std::string>{});

    checker::CheckReport report =
        checker::check_data_folder(checker::data_folder(stick_, "seplugins"));
    std::vector<std::string> full;
    for (const checker::Finding& f : report.findings) {
        if (f.message.find("255") != std::string::npos) {
            full.push_back(f.file.substr(f.file.rfind('/') + 1) + ":" + std::to_string(f.line) +
                           ": " + f.message);
        }
    }
    EXPECT_EQ(full, std::vector<std::string>{
                        "msg_cd.txt:6: the list holds at most 255 messages a day: from this one "
                        "on, messages are left out on Mar 1 (up to 260 messages that day)"});
}

std::vector<checker::Date> whole_year(int year) {
    std::vector<checker::Date> dates;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= checker::days_in(month, year); ++day) {
            dates.push_back({year, month, day});
        }
    }
    return dates;
}

TEST(CheckedSticks, ShowWhatTheCheckerSaysOnEveryDay) {
    for (const char* stick : {"examples/stick", "tests/checker/fixtures/traps"}) {
        for (int year : {2023, 2024}) {
            auto found = differential::disagreements(source_dir / stick, whole_year(year));
            EXPECT_TRUE(found.empty()) << stick << " " << year << ": " << found.front();
        }
    }
}

} // namespace
