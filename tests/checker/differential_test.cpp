// The checker's model of a stick against the plugin's own loaders: generated sticks full of
// traps, the fixture stick and the example stick, date by date.
#include <gtest/gtest.h>

#include <random>

#include "tests/checker/differential.h"
#include "tests/temp_folder.h"
#include "tools/companion/checker/check_stick.h"
#include "tools/companion/checker/plugin_readback.h"
#include "tools/companion/checker/text_display.h"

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

// Near the memory's end the loaders lose the monthly file's buffer, nodes, or the countdown
// file's buffer, depending on what is left: the checker's replay of the partition must leave
// the same list as the loaders on the simulated console, for every size of free memory.
TEST_F(TempStick, WhateverTheFreeMemoryTheCheckerKnowsWhatFits) {
    differential::StickFiles files;
    files.settings = "OFFSET=4\n" + std::string(1500, '#') + "\n";
    std::string month = "[01]\n*\n";
    for (int i = 1; i <= 60; ++i) {
        month += "*m" + std::to_string(i) + "\n";
    }
    files.months[3] = month + "[02]\n*only\n";
    files.countdown = "";
    for (int i = 1; i <= 20; ++i) {
        *files.countdown += "[03/01]e" + std::to_string(i) + "\n";
    }
    differential::write_stick(stick_, files);
    for (std::uint32_t free = 256; free <= 12000; free += 400) {
        EXPECT_EQ(differential::disagreements(stick_, {{2024, 3, 1}, {2024, 3, 2}}, free),
                  std::vector<std::string>{})
            << free << " bytes free";
    }
}

// A day of 255 messages beside a monthly file of 246,425 bytes: near the memory floor the list
// loses its last messages. check, the agenda and the plugin on the simulated console (on the
// PC's data model and on the console's, in the 32-bit cross build) lose the same ones.
TEST_F(TempStick, NearTheMemoryFloorCheckAndThePluginLoseTheSameMessages) {
    differential::StickFiles files;
    std::string month = "[15]\n";
    for (int i = 0; i < 255; ++i) {
        month += "*m" + std::to_string(i) + "\n";
    }
    for (int i = 0; i < 2450; ++i) {
        month += "note " + std::string(94, 'p') + "\n";
    }
    ASSERT_EQ(month.size(), 246425u);
    files.months[5] = month;
    differential::write_stick(stick_, files);
    const checker::Date day{2024, 5, 15};
    for (std::uint32_t free = 246500; free <= 276000; free += 1013) {
        EXPECT_EQ(differential::disagreements(stick_, {day}, free), std::vector<std::string>{})
            << free << " bytes free";
    }
    // At the floor itself the monthly buffer (246,432 bytes in whole units) leaves 15,712: 163
    // nodes of 96 bytes behind the head, so 164 messages show, and check says so.
    const auto lists = checker::plugin_messages_on(stick_.string(), "seplugins", {day});
    EXPECT_EQ(lists.front().size(), 164u);
    checker::CheckReport report =
        checker::check_data_folder(checker::data_folder(stick_, "seplugins"));
    std::vector<std::string> memory;
    for (const checker::Finding& f : report.findings) {
        if (f.message.find("--free-memory") != std::string::npos) {
            memory.push_back(std::to_string(f.line) + ": " + f.message);
        }
    }
    EXPECT_EQ(memory, (std::vector<std::string>{
                          "166: no memory is left for this message in the 262144 bytes of free "
                          "memory the plugin gets (--free-memory BYTES): from this one on, "
                          "messages are left out on May 15 (91 of them on the worst day)"}));
}

TEST_F(TempStick, FilesAndMessagesBeyondTheFreeMemoryAreReported) {
    differential::StickFiles files;
    files.settings = "OFFSET=4\n";
    files.months[3] = "[01]\n*a\n*b\n*c\n*d\n";
    files.months[4] = "[01]\n*big\n" + std::string(2000, '-') + "\n";
    files.countdown = "[03/01]e\n#" + std::string(99, '-') + "\n"; // more than the March buffer
    differential::write_stick(stick_, files);
    checker::MemoryLayout layout; // the console's node and header sizes
    // Room for the March file's buffer and two nodes beside it; the countdown file's buffer
    // does not fit where the March buffer was.
    layout.free_bytes = static_cast<std::uint32_t>(
        checker::block_span(files.months[3].size() + 4, layout) + 2 * 96);
    checker::CheckReport report =
        checker::check_data_folder(checker::data_folder(stick_, "seplugins"), layout);
    std::vector<std::string> memory;
    for (const checker::Finding& f : report.findings) {
        if (f.message.find("--free-memory") != std::string::npos) {
            memory.push_back(f.file.substr(f.file.rfind('/') + 1) + ":" + std::to_string(f.line) +
                             ": " + f.message);
        }
    }
    const std::string free = std::to_string(layout.free_bytes) +
                             " bytes of free memory the plugin gets (--free-memory BYTES)";
    EXPECT_EQ(memory,
              (std::vector<std::string>{
                  "msg03.txt:5: no memory is left for this message in the " + free +
                      ": from this one on, messages are left out on Mar 1 (1 of them on the worst day)",
                  "msg04.txt:0: the file's 2011 bytes do not fit the " + free +
                      ": the plugin cannot read it, so none of its messages shows",
                  "msg_cd.txt:0: the file's 110 bytes do not fit beside the day's monthly messages "
                  "in the " +
                      free + ": no countdown message shows on Mar 1",
              }));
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
