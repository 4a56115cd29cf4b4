// A finding with the same words on many lines of a file: its first lines are printed, the rest
// folded into one line with their count; fewer lines are all printed, and different words never
// fold together.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/temp_folder.h"

#include "tools/companion/checker/check_stick.h"

namespace {

// What a folder's given files print, each line without the folder's path; the folder's own notes
// about files it lacks left out.
std::vector<std::string> printed(const std::vector<std::pair<std::string, std::string>>& files) {
    TempFolder folder("dayplate-alike");
    for (const auto& [name, bytes] : files) {
        std::ofstream(folder.path() / name, std::ios::binary) << bytes;
    }
    std::vector<std::string> out;
    const std::string prefix = folder.path().string() + "/";
    for (const checker::Finding& finding : checker::check_data_folder(folder.path()).findings) {
        if (finding.line == 0 && finding.alike_lines.empty()) {
            continue;
        }
        std::string text = checker::format_finding(finding) + "\n";
        for (std::size_t at = 0; (at = text.find(prefix, at)) != std::string::npos;) {
            text.erase(at, prefix.size());
        }
        for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1) {
            out.push_back(text.substr(start, end - start));
        }
    }
    return out;
}

std::string repeat(const std::string& unit, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += unit;
    }
    return out;
}

const std::string repeated_tag = ": warning: [03] already stands on line 1, and only the first "
                                 "one counts: this tag is never read [repeated-tag]";

std::string tag_line(const std::string& file, int line) {
    return file + ":" + std::to_string(line) + repeated_tag;
}

TEST(AlikeFindings, FoldFromSixLinesOnShowingTheFirstThree) {
    struct Case {
        int repeats; // tags [03] after the first, each a finding
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {5, {tag_line("msg05.txt", 2), tag_line("msg05.txt", 3), tag_line("msg05.txt", 4),
             tag_line("msg05.txt", 5), tag_line("msg05.txt", 6)}},
        {6, {tag_line("msg05.txt", 2), tag_line("msg05.txt", 3), tag_line("msg05.txt", 4),
             "msg05.txt: … and 3 more lines like this [repeated-tag]"}},
        {7, {tag_line("msg05.txt", 2), tag_line("msg05.txt", 3), tag_line("msg05.txt", 4),
             "msg05.txt: … and 4 more lines like this [repeated-tag]"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printed({{"msg05.txt", repeat("[03]\n", 1 + c.repeats)}}), c.said) << c.repeats;
    }
}

// Each kind of finding folds on its own, in line order; a kind is counted in each file apart.
TEST(AlikeFindings, TwoRulesInterleavedAndTwoFilesFoldApart) {
    const std::string unread = ": warning: day tag \"[5]\" is never found: the plugin looks for "
                               "the day in two digits, [05]; it has no entries either "
                               "[day-tag-unread]";
    EXPECT_EQ(printed({{"msg05.txt", "[03]\n" + repeat("[5]\n[03]\n", 7)},
                       {"msg06.txt", repeat("[03]\n", 4)},
                       {"msg07.txt", repeat("[03]\n", 8)}}),
              (std::vector<std::string>{
                  "msg05.txt:2" + unread,
                  tag_line("msg05.txt", 3),
                  "msg05.txt:4" + unread,
                  tag_line("msg05.txt", 5),
                  "msg05.txt:6" + unread,
                  "msg05.txt: … and 4 more lines like this [day-tag-unread]",
                  tag_line("msg05.txt", 7),
                  "msg05.txt: … and 4 more lines like this [repeated-tag]",
                  tag_line("msg06.txt", 2),
                  tag_line("msg06.txt", 3),
                  tag_line("msg06.txt", 4),
                  tag_line("msg07.txt", 2),
                  tag_line("msg07.txt", 3),
                  tag_line("msg07.txt", 4),
                  "msg07.txt: … and 4 more lines like this [repeated-tag]",
              }));
}

// Findings of one rule with different words are each printed; only the repeated words fold.
TEST(AlikeFindings, DifferentWordsAreEachShown) {
    std::string ini;
    for (int i = 0; i < 8; ++i) {
        ini += "KEY" + std::to_string(i) + "=1\n";
    }
    ini += repeat("TEXT_COLOUR1=FF0000FF\n", 8);
    const std::vector<std::string> said = printed({{"dayplate.ini", ini}});
    ASSERT_EQ(said.size(), 8u + 3u + 1u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(said[static_cast<std::size_t>(i)].rfind("dayplate.ini:" + std::to_string(i + 1) +
                                                               ": warning: unknown key \"KEY" +
                                                               std::to_string(i) + "\"",
                                                           0),
                  0u)
            << said[static_cast<std::size_t>(i)];
    }
    EXPECT_EQ(said[10], "dayplate.ini:11: warning: unknown key \"TEXT_COLOUR1\": the line is "
                        "ignored; did you mean TEXT_COLOR1? [unknown-key]");
    EXPECT_EQ(said[11], "dayplate.ini: … and 5 more lines like this [unknown-key]");
}

// The folded lines are kept, in order, for what acts on each line (a fix); the summary's counts
// and the exit status come from them too.
TEST(AlikeFindings, TheFoldKeepsEveryLine) {
    TempFolder folder("dayplate-alike");
    std::ofstream(folder.path() / "msg05.txt") << repeat("[03]\n", 10) << "[5]\n";
    const checker::CheckReport report = checker::check_data_folder(folder.path());
    std::vector<int> lines;
    std::size_t warnings = 0;
    for (const checker::Finding& f : report.findings) {
        if (f.rule == "repeated-tag") {
            lines.push_back(f.line);
            lines.insert(lines.end(), f.alike_lines.begin(), f.alike_lines.end());
        }
        warnings += f.severity == checker::Severity::warning ? checker::occurrences(f) : 0;
    }
    EXPECT_EQ(lines, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(warnings, 10u);
    EXPECT_EQ(checker::exit_status(report), 1);
}

} // namespace
