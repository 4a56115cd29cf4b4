// The fixture stick holds one trap per line; each gives exactly one finding there, worded as the
// user reads it, and nothing else is reported.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/temp_folder.h"

#include "tools/companion/checker/check_stick.h"

namespace {

const std::filesystem::path source_dir = DAYPLATE_SOURCE_DIR;

// The findings as printed, the data folder's path shortened to <folder>.
std::vector<std::string> printed_findings(const std::filesystem::path& folder) {
    checker::CheckReport report = checker::check_data_folder(folder);
    std::vector<std::string> out;
    const std::string prefix = folder.string();
    for (const checker::Finding& finding : report.findings) {
        std::string line = checker::format_finding(finding);
        if (line.rfind(prefix + "/", 0) == 0) {
            line.erase(0, prefix.size() + 1);
        } else if (line.rfind(prefix, 0) == 0) {
            line.replace(0, prefix.size(), "<folder>");
        }
        out.push_back(line);
    }
    return out;
}

TEST(CheckFindings, EveryTrapOfTheFixtureStickOnItsLine) {
    const std::vector<std::string> expected = {
        "<folder>: note: no monthly file msg01.txt, msg03.txt, msg05.txt, msg06.txt, msg07.txt, "
        "msg08.txt, msg09.txt, msg10.txt, msg11.txt, msg12.txt: those months show only countdown "
        "messages [no-month-file]",
        "dayplate.ini:1: warning: the file starts with a byte-order mark, which hides TEXT_COLOR1 "
        "on this line: save the file as UTF-8 without BOM [byte-order-mark]",
        "dayplate.ini:3: warning: unknown key \"text_color2\": keys are upper case, write "
        "TEXT_COLOR2 [unknown-key]",
        "dayplate.ini:4: warning: unknown key \"TEXT_COLUOR3\": the line is ignored; did you mean "
        "TEXT_COLOR3? [unknown-key]",
        "dayplate.ini:5: warning: TEXT_COLOR4 = \"zz\" has no digits: it becomes 00000000 "
        "(invisible text, and while it is selected the messages stop changing); write AABBGGRR in "
        "hexadecimal, e.g. ccffffff [no-digits]",
        "dayplate.ini:6: warning: TEXT_COLOR5 = \"#cc20202a\" has no digits: it becomes 00000000 "
        "(invisible text, and while it is selected the messages stop changing); write the digits "
        "without '#', e.g. cc20202a [no-digits]",
        "dayplate.ini:7: warning: BACK_COLOR1 = 00000000: its alpha byte (the first two digits) is "
        "00, which gives an invisible box, and while it is selected the messages stop changing; "
        "the colour is AABBGGRR, e.g. cc000000 [invisible-colour]",
        "dayplate.ini:8: warning: BACK_COLOR2 = \"ffffff\" has 6 hexadecimal digits, not 8, so "
        "the plugin reads 00FFFFFF: its alpha byte is 00, which gives an invisible box, and while "
        "it is selected the messages stop changing; the colour is AABBGGRR, e.g. ccffffff [colour-too-short]",
        "dayplate.ini:9: warning: FADEIN_SPEED = \"31\" is outside 1 to 30: it becomes 15 [speed-range]",
        "dayplate.ini:10: warning: FADEOUT_SPEED = \"257\" is outside 1 to 30; the plugin keeps it "
        "modulo 256, so it becomes 1 [speed-range]",
        "dayplate.ini:11: warning: OFFSET = \"210\" is more than 209 rows: it becomes 0 (the top "
        "of the screen) [offset-range]",
        "dayplate.ini:12: note: '#' after blanks does not start a comment; this line is read as a "
        "setting (it matches no key, so it changes nothing): put '#' in the first column [indented-comment]",
        "dayplate.ini:13: warning: BACK_COLOR3 is set again on line 14, and the last one wins: "
        "this line has no effect [overridden-key]",
        "dayplate.ini:15: warning: the value is only a carriage return (a Windows line end): "
        "BACK_COLOR4 becomes 00000000 instead of staying as it was (an invisible box, and while it "
        "is selected the messages stop changing); save the file with LF line ends [crlf-line-ends]",
        "dayplate.ini:16: warning: BACK_COLOR5 has no value: the line changes nothing [empty-value]",
        "dayplate.ini:17: warning: unknown key \"\\u{FEFF}OFFSET\": an invisible character, "
        "U+FEFF (byte-order mark), stands in it, so the plugin does not read it as OFFSET; remove "
        "it [unknown-key]",
        "dayplate.ini:18: warning: a NUL byte ends the line for the plugin: \"ff\" behind it is "
        "not read; remove the NUL byte [nul-byte]",
        "dayplate.ini:19: warning: the line starts with a NUL byte, so the plugin skips it: "
        "\"TEXT_COLOR3=cc40ff40\" is never read as a setting; remove the NUL byte [nul-byte]",
        "msg02.txt:1: note: [29] is read only in leap years: this file serves every year, and "
        "February has a 29th only then [leap-day]",
        "msg02.txt:3: warning: February has no 30th: the entry below it is shown on no day [day-not-in-month]",
        "msg04.txt:3: warning: day tag \"[5]\" is never found: the plugin looks for the day in two "
        "digits, [05]; the entry below it is shown on no day [day-tag-unread]",
        "msg04.txt:5: warning: day tag \"[ 06]\" is never found: the plugin looks for the day in "
        "two digits, [06]; the entry below it is shown on no day [day-tag-unread]",
        "msg04.txt:9: warning: this entry is shown on no day: the empty line 8 above ends the "
        "entries of [07] (line 7); remove the empty line [entries-on-no-day]",
        "msg04.txt:12: warning: this entry is shown on no day: line 11 above does not start with "
        "'*', so it ends the entries of [08] (line 10) [entries-on-no-day]",
        "msg04.txt:14: warning: the first [15] in the file stands inside this line, so the 15th "
        "shows the entry below it instead of those below the tag on line 16 [tag-inside-line]",
        "msg04.txt:16: warning: [15] already stands on line 14, and only the first one counts: the "
        "entry below it is shown on no day [repeated-tag]",
        "msg04.txt:18: warning: [01] already stands on line 1, and only the first one counts: the "
        "entry below it is shown on no day [repeated-tag]",
        "msg04.txt:20: warning: April has no 31st: the entry below it is shown on no day [day-not-in-month]",
        "msg04.txt:23: warning: the message has 86 bytes, more than the 83 a message holds: it "
        "ends at \"…s end is l\", and \"ost\" is not shown [message-too-long]",
        "msg04.txt:23: warning: the message is 554 pixels wide, and 436 fit beside the frame: the "
        "screen ends after \"… a message h\", and what passes the framebuffer's 512 columns shows "
        "at the left edge, one row lower [too-wide]",
        "msg04.txt:24: warning: no glyph for U+6F22 漢, U+5B57 字, U+8AAD 読: drawn as boxes, "
        "\"□□を□む\"; the kanji edition draws them [missing-glyph]",
        "msg04.txt:25: warning: no glyph for U+0009 (tab): drawn as a box, \"tab□here\" [missing-glyph]",
        "msg04.txt:27: warning: a blank before '*': this line is not an entry, and a day's entries "
        "end above it; start the line with '*' [blank-before-star]",
        "msg04.txt:29: warning: Windows line ends (CR LF): this message keeps its carriage return, "
        "drawn as a box at its end; save the file with LF line ends [crlf-line-ends]",
        "msg04.txt:31: warning: the message is 448 pixels wide, and 436 fit beside the frame: the "
        "screen ends after \"…; this is mo\" [too-wide]",
        "msg_cd.txt:2: warning: month and day need two digits each: write [01/25]; the line is "
        "ignored [not-an-entry]",
        "msg_cd.txt:3: warning: no ']' after the date: the line is ignored; write [MM/DD]text [not-an-entry]",
        "msg_cd.txt:4: warning: spaces are dropped from the text: it shows as \"MerryXmas\"; for a "
        "visible gap use the ideographic space U+3000 (　) [spaces-dropped]",
        "msg_cd.txt:5: note: [02/29] is read only in leap years: in other years this entry shows "
        "nothing, not even its countdown [countdown-leap-day]",
        "msg_cd.txt:6: warning: \"[04/31]\" is not a date (the month must be 01 to 12, the day one "
        "the month has): the plugin still counts down to it, to a day that never comes [countdown-bad-date]",
        "msg_cd.txt:7: warning: the text has 71 bytes, more than fits a message (70 before the "
        "day, 63 on the day): before the day it ends at "
        "\"Aneventtextthatistoolongforanycountdownmessage:seventybytesfitbutnomor\", and on the "
        "day at \"Aneventtextthatistoolongforanycountdownmessage:seventybytesfitb\" [countdown-too-long]",
        "msg_cd.txt:7: warning: before the day, the message is 585 pixels wide, and 436 fit beside "
        "the frame: the screen ends after \"…:seventybyte\", and what passes the framebuffer's 512 "
        "columns shows at the left edge, one row lower [too-wide]",
        "msg_cd.txt:8: warning: no glyph for U+6F22 漢, U+5B57 字: drawn as boxes, \"□□\"; the "
        "kanji edition draws them [missing-glyph]",
        "msg_cd.txt:9: note: '#' after blanks does not start a comment; the line is read as an "
        "entry, and ignored since it does not start with '[': put '#' in the first column [indented-comment]",
        "msg_cd.txt:10: warning: Windows line ends (CR LF): this event text ends with a carriage "
        "return, drawn as a box before \" です\" or \" まで \"; save the file with LF line ends [crlf-line-ends]",
        "msg_cd.txt:11: warning: not an entry, which starts with [MM/DD], e.g. [12/25]Xmas: the "
        "line is ignored [not-an-entry]",
        "msg_cd.txt:12: warning: a NUL byte ends the line for the plugin: \"Y\" behind it is not "
        "read; remove the NUL byte [nul-byte]",
        "msg_cd.txt:13: warning: the line starts with a NUL byte, so the plugin skips it: "
        "\"[09/07]Z\" is never read as an entry; remove the NUL byte [nul-byte]",
        "msg5.txt: warning: never read: the monthly files are named msg01.txt to msg12.txt, the "
        "countdown file msg_cd.txt [stray-file]",
    };
    auto found = printed_findings(source_dir / "tests/checker/fixtures/traps/seplugins/dayplate");
    EXPECT_EQ(found, expected);
}

// A file of nothing but NUL bytes gives the plugin nothing, and says so.
TEST(CheckFindings, FileOfNulBytesIsReported) {
    TempFolder folder("dayplate-nul");
    for (const char* name : {"dayplate.ini", "msg_cd.txt"}) {
        std::ofstream(folder.path() / name, std::ios::binary) << std::string(1000, '\0');
    }
    std::vector<std::string> nul;
    for (const std::string& line : printed_findings(folder.path())) {
        if (line.find("NUL") != std::string::npos) {
            nul.push_back(line);
        }
    }
    EXPECT_EQ(nul, (std::vector<std::string>{
                       "dayplate.ini:1: warning: the line holds only NUL bytes (1000), which the "
                       "plugin skips: was the file saved as UTF-8 text? [nul-byte]",
                       "msg_cd.txt:1: warning: the line holds only NUL bytes (1000), which the "
                       "plugin skips: was the file saved as UTF-8 text? [nul-byte]"}));
}

// One file of one or two lines, and the findings on its first line (the folder's own notes
// aside).
struct LineCase {
    const char* name;
    const char* file;
    std::string bytes;
    std::vector<std::string> said; // after "FILE:1: "
};

std::vector<std::string> first_line_findings(const LineCase& c) {
    TempFolder folder("dayplate-line");
    std::ofstream(folder.path() / c.file, std::ios::binary) << c.bytes;
    std::vector<std::string> out;
    const std::string prefix = std::string(c.file) + ":1: ";
    for (const std::string& line : printed_findings(folder.path())) {
        if (line.rfind(prefix, 0) == 0) {
            out.push_back(line.substr(prefix.size()));
        }
    }
    return out;
}

// A number the plugin reads otherwise than written: what it reads, where it stopped, and what
// the overlay shows for it.
TEST(CheckFindings, NumbersReadOtherwiseThanWritten) {
    const std::string faint_text = "which makes the whole overlay, frame, weekday and message, "
                                   "faint, all but invisible, while this colour is selected";
    const LineCase cases[] = {
        {"a digit short", "dayplate.ini", "TEXT_COLOR1=ccfffff\n",
         {"warning: TEXT_COLOR1 = \"ccfffff\" has 7 hexadecimal digits, not 8, so the plugin reads "
          "0CCFFFFF: its alpha byte is 0C (12 of 255), " +
          faint_text + "; write all 8 digits, AABBGGRR [colour-too-short]"}},
        {"blanks inside, a digit short", "dayplate.ini", "TEXT_COLOR1=cc ff ff f\n",
         {"warning: TEXT_COLOR1 = \"ccfffff\" has 7 hexadecimal digits, not 8, so the plugin reads "
          "0CCFFFFF: its alpha byte is 0C (12 of 255), " +
          faint_text + "; write all 8 digits, AABBGGRR [colour-too-short]"}},
        {"a bad digit", "dayplate.ini", "BACK_COLOR2=ccfffffg\n",
         {"warning: BACK_COLOR2 = \"ccfffffg\" ends at \"g\" after 7 hexadecimal digits, so the "
          "plugin reads 0CCFFFFF: its alpha byte is 0C (12 of 255), which makes the box behind the "
          "text faint, all but invisible, while this colour is selected; write all 8 digits, "
          "AABBGGRR [colour-too-short]"}},
        {"alpha 01", "dayplate.ini", "TEXT_COLOR2=1ffffff\n",
         {"warning: TEXT_COLOR2 = \"1ffffff\" has 7 hexadecimal digits, not 8, so the plugin reads "
          "01FFFFFF: its alpha byte is 01 (1 of 255), " +
          faint_text + "; write all 8 digits, AABBGGRR [colour-too-short]"}},
        {"a letter O for a zero in a colour", "dayplate.ini", "TEXT_COLOR1=8O000000\n",
         {"warning: TEXT_COLOR1 = \"8O000000\" ends at the letter O after 1 hexadecimal digit, so "
          "the plugin reads 00000008: its alpha byte is 00, which gives invisible text, and while "
          "it is selected the messages stop changing; write the digit 0 for the letter O [colour-too-short]"}},
        {"eight digits and more behind them", "dayplate.ini", "TEXT_COLOR1=ccffffff;\n", {}},
        {"a letter O in the offset", "dayplate.ini", "OFFSET=1O0\n",
         {"warning: OFFSET = \"1O0\": the number ends at the letter O, so the plugin reads 1 and "
          "OFFSET becomes 1 row; write the digit 0 for the letter O [number-ends-early]"}},
        {"a letter O in a speed", "dayplate.ini", "FADEIN_SPEED=1O\n",
         {"warning: FADEIN_SPEED = \"1O\": the number ends at the letter O, so the plugin reads 1 "
          "and FADEIN_SPEED becomes 1; write the digit 0 for the letter O [number-ends-early]"}},
        {"a decimal comma", "dayplate.ini", "FADEOUT_SPEED=2,5\n",
         {"warning: FADEOUT_SPEED = \"2,5\": the number ends at a comma, so the plugin reads 2 and "
          "FADEOUT_SPEED becomes 2; write a whole number from 1 to 30 [number-ends-early]"}},
        {"a unit is read as meant", "dayplate.ini", "FADEIN_SPEED=10ms\n", {}},
        // An ASCII digit and then full-width ones: the plugin stops at the first of those.
        {"a full-width digit in a speed", "dayplate.ini", "FADEOUT_SPEED=1０\n",
         {"warning: FADEOUT_SPEED = \"1０\": the number ends at the full-width digit U+FF10 ０, so "
          "the plugin reads 1 and FADEOUT_SPEED becomes 1; write 10 in ASCII digits [number-ends-early]"}},
        {"a full-width digit in the offset", "dayplate.ini", "OFFSET=2４\r\n",
         {"warning: OFFSET = \"2４\\r\": the number ends at the full-width digit U+FF14 ４, so the "
          "plugin reads 2 and OFFSET becomes 2 rows; write 24 in ASCII digits [number-ends-early]"}},
        {"a full-width number out of range", "dayplate.ini", "FADEIN_SPEED=5０\n",
         {"warning: FADEIN_SPEED = \"5０\": the number ends at the full-width digit U+FF10 ０, so "
          "the plugin reads 5 and FADEIN_SPEED becomes 5; write a whole number from 1 to 30 "
          "[number-ends-early]"}},
        {"full-width letters in a colour", "dayplate.ini", "TEXT_COLOR1=ccｆｆｆｆｆｆ\n",
         {"warning: TEXT_COLOR1 = \"ccｆｆｆｆｆｆ\" ends at the full-width letter U+FF46 ｆ after 2 "
          "hexadecimal digits, so the plugin reads 000000CC: its alpha byte is 00, which gives "
          "invisible text, and while it is selected the messages stop changing; write ccffffff in "
          "ASCII digits [colour-too-short]"}},
        {"a negative offset", "dayplate.ini", "OFFSET=-1\n",
         {"warning: OFFSET = \"-1\" has a '-' sign: the plugin reads it as 4294967295 rows, more "
          "than 209, so it becomes 0 (the top of the screen); write a number of rows from 0 to "
          "209 [offset-range]"}},
        {"an offset that wraps", "dayplate.ini", "OFFSET=2097153\n",
         {"warning: OFFSET = \"2097153\" is more than 209 rows, and in bytes (2048 a row) it "
          "passes 32 bits: the plugin's count wraps around, and it becomes 1 row [offset-range]"}},
        {"a '+' in the countdown's month", "msg_cd.txt", "[+5/20]Trip\n",
         {"warning: \"[+5/20]\" is read as [05/20], 20 May: the plugin shows the entry on that day "
          "and counts down to it; write [05/20] [countdown-date-form]"}},
        {"a '+' in the countdown's day", "msg_cd.txt", "[12/+5]Trip\n",
         {"warning: \"[12/+5]\" is read as [12/05], 5 December: the plugin shows the entry on "
          "that day and counts down to it; write [12/05] [countdown-date-form]"}},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(first_line_findings(c), c.said) << c.name;
    }
}

// Findings that quote or count what they are about keep to a line and to the right number.
TEST(CheckFindings, MonthEntryWordsFitWhatTheyAreAbout) {
    const std::string long_text(5000, 'a');
    const LineCase cases[] = {
        {"a single entry without a tag", "msg05.txt", "*alone\n",
         {"warning: this entry is shown on no day: no day tag stands above it [entries-on-no-day]"}},
        {"two entries without a tag", "msg05.txt", "*one\n*two\n",
         {"warning: these 2 entries are shown on no day: no day tag stands above them [entries-on-no-day]"}},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(first_line_findings(c), c.said) << c.name;
    }
    // 5,000 bytes: the start of what is left out is quoted, with its size.
    TempFolder folder("dayplate-line");
    std::ofstream(folder.path() / "msg05.txt", std::ios::binary)
        << "[01]\n*" << long_text << "\n";
    std::vector<std::string> said;
    for (const std::string& line : printed_findings(folder.path())) {
        if (line.rfind("msg05.txt:2: warning: the message has", 0) == 0) {
            said.push_back(line);
        }
    }
    EXPECT_EQ(said, (std::vector<std::string>{
                        "msg05.txt:2: warning: the message has 5000 bytes, more than the 83 a "
                        "message holds: it ends at \"…aaaaaaaaaa\", and the 4917 bytes after it "
                        "are not shown, from \"aaaaaaaaaaaaaaaaaaaa…\" [message-too-long]"}));
}

TEST(CheckFindings, ExitStatusFollowsTheWorstFinding) {
    const auto traps = source_dir / "tests/checker/fixtures/traps/seplugins/dayplate";
    EXPECT_EQ(checker::exit_status(checker::check_data_folder(traps)), 1);
    EXPECT_EQ(checker::exit_status(checker::check_data_folder(source_dir / "no/such/folder")), 2);
}

} // namespace
