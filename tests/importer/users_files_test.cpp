// The import beside monthly files the user wrote: a day is left to the user only where the
// loader reads the user's tag of that day; a file that is not UTF-8 text is refused whole, and
// so is a file with an edited marker line, each with the finding that says why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/importer/import_stick.h"
#include "tools/companion/checker/finding.h"

namespace {

using namespace std::string_literals;

struct UsersFileCase {
    const char* name;
    std::string msg05; // the user's file before the import
    int status;
    std::vector<std::string> findings; // as printed, the stick's folder left out
    std::vector<std::string> shows;    // on 2025-05-15 after the import
};

void PrintTo(const UsersFileCase& c, std::ostream* os) {
    *os << c.name;
}

std::string utf16_le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out += std::string{c, '\0'};
    }
    return out;
}

const UsersFileCase users_file_cases[] = {
    {"TagTheLoaderReadsKeepsTheDay", "[15]\n*mine\n", 0,
     {"calendar.ics:6: warning: 2025-05-15: msg05.txt has a [15] of your own (line 1), and the "
      "plugin reads only the first [15] of a file: not imported; to see it, add it below your "
      "[15] as a line beginning with * [day-tag-taken]"},
     {"mine"}},
    {"TagBehindANulIsNotTheUsers", "notes\0\n[15]\n*mine\n"s, 0, {}, {"Trip"}},
    {"TagInACarriageReturnOnlyFileIsNotTheUsers", "[15]\r*mine\r", 0, {}, {"Trip"}},
    {"Utf16IsRefused", utf16_le("[15]\n*mine\n"), 2,
     {"msg05.txt: error: the file is UTF-16 (little-endian, with a byte-order mark), and the "
      "plugin reads only UTF-8: every other byte of its text is a NUL to it, so none of its "
      "entries shows; save the file as UTF-8; nothing was written [stick-file-encoding]"},
     {}},
    {"ShiftJisIsRefused", "[15]\n*\x8B\x8B\x97\xBF\x93\xFA\n", 2,
     {"msg05.txt: error: the file is Shift-JIS, and the plugin reads only UTF-8: its Japanese "
      "characters are drawn as boxes and garble the characters after them; save the file as "
      "UTF-8; nothing was written [stick-file-encoding]"},
     {}},
    {"ShortenedBeginLine", "#dayplate import begin\n[10] 2025-05-10\n*old\n#dayplate import end\n",
     2,
     {"msg05.txt: error: line 1, \"#dayplate import begin\", is not one of the import's marker "
      "lines: it lacks \": each calendar import rewrites the lines down to the end line\" at the "
      "end of the import's begin line; write the marker line in full, or remove the import's "
      "marker lines; nothing was written [region-markers]"},
     {}},
    {"BeginLineWithOtherWords",
     "#dayplate import begin for May\n[10] 2025-05-10\n*old\n#dayplate import end\n", 2,
     {"msg05.txt: error: line 1, \"#dayplate import begin for May\", is not one of the import's "
      "marker lines: behind \"#dayplate import begin\" it reads \" for May\", where the import's "
      "begin line reads \": each calendar import rewrites the lines down to the end line\"; write "
      "the marker line in full, or remove the import's marker lines; nothing was written [region-markers]"},
     {}},
    {"BeginLineSpacedOut", "# dayplate import begin\n[10] 2025-05-10\n*old\n#dayplate import end\n",
     2,
     {"msg05.txt: error: line 1, \"# dayplate import begin\", is not one of the import's marker "
      "lines: behind \"#\" it reads \" dayplate import begin\", where the import's begin line reads "
      "\"dayplate import begin: each calendar import rewrites the lines down to the end line\"; "
      "write the marker line in full, or remove the import's marker lines; nothing was written [region-markers]"},
     {}},
};

class UsersFile : public testing::TestWithParam<UsersFileCase> {};

TEST_P(UsersFile, TheImportDecidesFromWhatTheLoaderReads) {
    const UsersFileCase& c = GetParam();
    ImportStick stick;
    stick.write("msg05.txt", c.msg05);
    const std::string ics = stick.calendar(vcalendar(
        "BEGIN:VEVENT\nUID:t\nDTSTART;VALUE=DATE:20250515\nSUMMARY:Trip\nEND:VEVENT\n"));
    const auto report = stick.import(ics, {2025, 1, 1});
    EXPECT_EQ(report.status, c.status) << report.error;
    std::vector<std::string> printed;
    for (const checker::Finding& f : report.findings) {
        std::string line = checker::format_finding(f);
        for (const std::string& prefix : {stick.file("").string(), stick.root() + "/"}) {
            if (line.rfind(prefix, 0) == 0) {
                line.erase(0, prefix.size());
            }
        }
        printed.push_back(line);
    }
    EXPECT_EQ(printed, c.findings);
    if (c.status != 0) {
        EXPECT_EQ(stick.read("msg05.txt"), c.msg05) << "nothing written";
        EXPECT_FALSE(stick.exists("msg05.txt.bak"));
    } else {
        EXPECT_EQ(stick.messages_on({2025, 5, 15}), c.shows);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UsersFile, testing::ValuesIn(users_file_cases),
                         [](const testing::TestParamInfo<UsersFileCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
