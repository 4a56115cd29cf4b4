// The import's marker lines against the plugin's own loaders: never a day tag, an entry or a
// countdown entry, wherever they stand; and finding the region in a file.
#include <gtest/gtest.h>

#include "tests/importer/import_stick.h"
#include "tools/companion/checker/agenda.h"
#include "tools/companion/importer/owned_region.h"
#include "tools/companion/importer/unified_diff.h"

namespace {

using importer::region_begin;
using importer::region_end;

TEST(OwnedRegion, MarkerLinesAreNeverATagAnEntryOrACountdownEntry) {
    ImportStick stick;
    const std::string markers = std::string(region_begin) + "\n" + region_end + "\n" +
                                region_begin + "\r\n" + region_end + "\r\n";
    // Every day's tag, one entry, then the markers with an entry between and after them: were a
    // marker an entry or a tag, or did it not end the entries above it, more would show.
    for (int month = 1; month <= 12; ++month) {
        std::string bytes = markers;
        for (int day = 1; day <= 31; ++day) {
            char tag[8];
            std::snprintf(tag, sizeof tag, "[%02d]\n", day);
            bytes += std::string(tag) + "*shown\n" + region_begin + "\n*not shown\n" + region_end + "\n*not shown\n";
        }
        char name[16];
        std::snprintf(name, sizeof name, "msg%02d.txt", month);
        stick.write(name, bytes);
    }
    stick.write("msg_cd.txt", markers + "  " + region_begin + "\n" + markers);
    const checker::Date leap_year{2024, 1, 1};
    for (const checker::AgendaDay& day : checker::plugin_agenda(stick.root(), "seplugins", leap_year, 366)) {
        EXPECT_EQ(day.messages, std::vector<std::string>{"shown"})
            << day.date.year << "-" << day.date.month << "-" << day.date.day;
    }
}

TEST(OwnedRegion, SplitsAroundOneBeginAndOneEndLine) {
    const std::string region = std::string(region_begin) + "\n[01]\n*x\n" + region_end + "\r\n";
    std::string error;
    auto split = importer::split_region("above\n" + region + "below", error);
    ASSERT_TRUE(split);
    EXPECT_TRUE(split->found);
    EXPECT_EQ(split->before, "above\n");
    EXPECT_EQ(split->region, region);
    EXPECT_EQ(split->after, "below");

    split = importer::split_region("no region\n", error);
    ASSERT_TRUE(split);
    EXPECT_FALSE(split->found);
    EXPECT_EQ(split->before + split->after, "no region\n");

    struct Case {
        const char* name;
        std::string bytes;
        const char* lines;
    };
    const Case broken[] = {
        {"two begin lines", region + region, "begin line: 1, 5; end line: 4, 8"},
        {"end above begin", std::string(region_end) + "\n" + region_begin + "\n", "begin line: 2; end line: 1"},
        {"no end line", std::string(region_begin) + "\n", "begin line: 1; end line: none"},
    };
    for (const Case& c : broken) {
        EXPECT_FALSE(importer::split_region(c.bytes, error)) << c.name;
        EXPECT_NE(error.find(c.lines), std::string::npos) << c.name << ": " << error;
    }
}

TEST(UnifiedDiff, OneHunkAroundTheChangedLines) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;
        std::string old_label;
        std::string diff;
    };
    const Case cases[] = {
        {"same", "a\n", "a\n", "f", ""},
        {"a new file", "", "x\ny\n", "/dev/null", "--- /dev/null\n+++ f\n@@ -0,0 +1,2 @@\n+x\n+y\n"},
        {"lines put in front", "1\n2\n3\n4\n5\n", "new\n1\n2\n3\n4\n5\n", "f",
         "--- f\n+++ f\n@@ -1,3 +1,4 @@\n+new\n 1\n 2\n 3\n"},
        {"a last line without its end", "a\nb\nc", "a\nX\nc", "f",
         "--- f\n+++ f\n@@ -1,3 +1,3 @@\n a\n-b\n+X\n c\n\\ No newline at end of file\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(importer::unified_diff(c.before, c.after, c.old_label, "f"), c.diff) << c.name;
    }
}

} // namespace
