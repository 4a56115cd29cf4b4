// Files the plugin reads otherwise than an editor shows them, one small file a case: UTF-16 and
// Shift-JIS text, full-width and invisible characters in tags, keys, values and dates, line ends
// of a carriage return alone. Each gets findings that name what the file holds and what the
// plugin makes of it, and the exit status a user's script relies on.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/temp_folder.h"

#include "tools/companion/checker/check_stick.h"

namespace {

using namespace std::string_literals;

struct FormCase {
    const char* name;
    const char* file;
    std::string bytes;
    std::vector<std::string> findings; // of that file, as printed without the folder
    int exit_status;
};

// UTF-16 of an ASCII text, little- or big-endian, with or without its byte-order mark.
std::string utf16(const std::string& ascii, bool little, bool bom) {
    std::string out = bom ? (little ? "\xFF\xFE"s : "\xFE\xFF"s) : ""s;
    for (char c : ascii) {
        out += little ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return out;
}

const std::string month_text = "[15]\n*Payday\n*Rent\n";
const std::string settings_text = "TEXT_COLOR1=ccffffff\nOFFSET=24\n";
const std::string countdown_text = "[12/25]Xmas\n[01/01]NewYear\n";
// "給料日" and "家賃" in Shift-JIS.
const std::string sjis_month = "[15]\n*\x8B\x8B\x97\xBF\x93\xFA\n*\x89\xC6\x92\xC0\n";

const FormCase form_cases[] = {
    {"Utf16LittleWithBom",
     "msg05.txt",
     utf16(month_text, true, true),
     {"msg05.txt: error: the file is UTF-16 (little-endian, with a byte-order mark), and the "
      "plugin reads only UTF-8: every other byte of its text is a NUL to it, so none of its "
      "entries shows; save the file as UTF-8 [utf16-file]"},
     2},
    {"Utf16LittleWithoutBom",
     "msg05.txt",
     utf16(month_text, true, false),
     {"msg05.txt: error: the file is UTF-16 (little-endian, without a byte-order mark), and the "
      "plugin reads only UTF-8: every other byte of its text is a NUL to it, so none of its "
      "entries shows; save the file as UTF-8 [utf16-file]"},
     2},
    {"Utf16BigSettings",
     "dayplate.ini",
     utf16(settings_text, false, true),
     {"dayplate.ini: error: the file is UTF-16 (big-endian, with a byte-order mark), and the "
      "plugin reads only UTF-8: every other byte of its text is a NUL to it, so none of its "
      "settings takes effect, and the built-in ones apply; save the file as UTF-8 [utf16-file]"},
     2},
    {"Utf16Countdown",
     "msg_cd.txt",
     utf16(countdown_text, true, false),
     {"msg_cd.txt: error: the file is UTF-16 (little-endian, without a byte-order mark), and the "
      "plugin reads only UTF-8: every other byte of its text is a NUL to it, so none of its "
      "entries is read; save the file as UTF-8 [utf16-file]"},
     2},
    {"ShiftJisMonth",
     "msg05.txt",
     sjis_month,
     {"msg05.txt: error: the file is Shift-JIS, and the plugin reads only UTF-8: its Japanese "
      "characters are drawn as boxes and garble the characters after them; save the file as "
      "UTF-8 [shift-jis-file]"},
     2},
    {"FullWidthDigits",
     "msg05.txt",
     "[１５]\n*Payday\n",
     {"msg05.txt:1: warning: day tag \"[１５]\" is never found: the plugin reads only ASCII "
      "brackets and digits, [15]; the entry below it is shown on no day [day-tag-unread]"},
     1},
    {"LenticularBrackets",
     "msg05.txt",
     "【15】\n*Payday\n",
     {"msg05.txt:1: warning: day tag \"【15】\" is never found: the plugin reads only ASCII "
      "brackets and digits, [15]; the entry below it is shown on no day [day-tag-unread]"},
     1},
    {"InvisibleInTag",
     "msg05.txt",
     "[1\xE2\x80\x8B"
     "5]\n*Payday\n",
     {"msg05.txt:1: warning: day tag \"[1\\u{200B}5]\" is never found: an invisible character, "
      "U+200B (invisible), stands in it, and the plugin looks for exactly [15]; the entry below "
      "it is shown on no day [day-tag-unread]"},
     1},
    {"NoBreakSpaceInTag",
     "msg05.txt",
     "[1\xC2\xA0"
     "5]\n*Payday\n",
     {"msg05.txt:1: warning: day tag \"[1\\u{00A0}5]\" is never found: a character that looks "
      "like a space but is not one to the plugin, U+00A0 (no-break space), stands in it, and the "
      "plugin looks for exactly [15]; the entry below it is shown on no day [day-tag-unread]"},
     1},
    {"ThinSpaceInTag",
     "msg05.txt",
     "[1\xE2\x80\x89"
     "5]\n*Payday\n",
     {"msg05.txt:1: warning: day tag \"[1\\u{2009}5]\" is never found: a character that looks "
      "like a space but is not one to the plugin, U+2009 (thin space), stands in it, and the "
      "plugin looks for exactly [15]; the entry below it is shown on no day [day-tag-unread]"},
     1},
    {"InvisibleBeforeStar",
     "msg05.txt",
     "[15]\n*Payday\n\xE2\x80\x8B*Rent\n",
     {"msg05.txt:3: warning: the line starts with \"\\u{200B}*\": an invisible character, U+200B "
      "(invisible), stands before '*', so this line is not an entry, and a day's entries end above "
      "it; remove it [invisible-before-star]"},
     1},
    {"NoBreakSpaceBeforeStar",
     "msg05.txt",
     "[15]\n*Payday\n\xC2\xA0*Rent\n",
     {"msg05.txt:3: warning: the line starts with \"\\u{00A0}*\": a character that looks like a "
      "space but is not one to the plugin, U+00A0 (no-break space), stands before '*', so this "
      "line is not an entry, and a day's entries end above it; remove it [invisible-before-star]"},
     1},
    {"IdeographicSpaceBeforeStar",
     "msg05.txt",
     "[15]\n*Payday\n\xE3\x80\x80*Rent\n",
     {"msg05.txt:3: warning: a blank before '*': this line is not an entry, and a day's entries end "
      "above it; start the line with '*' [blank-before-star]"},
     1},
    {"FullWidthStar",
     "msg05.txt",
     "[15]\n*Payday\n\xEF\xBC\x8ARent\n",
     {"msg05.txt:3: warning: the line starts with \"＊\", a full-width asterisk, and the plugin "
      "takes only the ASCII '*' for an entry: this line is not one, and a day's entries end above "
      "it; write '*' [full-width-star]"},
     1},
    {"FullWidthStarOpensNoDay",
     "msg05.txt",
     "[15]\n\xE3\x80\x80\xEF\xBC\x8APayday\n*Rent\n",
     {"msg05.txt:2: warning: the line starts with \"　＊\", a full-width asterisk, and the plugin "
      "takes only the ASCII '*' for an entry: this line is not one, and a day's entries end above "
      "it; write '*' (the entry below it is shown on no day) [full-width-star]"},
     1},
    {"InvisibleInOffset",
     "dayplate.ini",
     "OFFSET=1\xE2\x80\x8B"
     "0\n",
     {"dayplate.ini:1: warning: OFFSET = \"1\\u{200B}0\": an invisible character, U+200B "
      "(invisible), stands in the value, and the plugin reads the number only up to it: OFFSET "
      "becomes 1 row; remove it [invisible-in-value]"},
     1},
    {"NoBreakSpaceInOffset",
     "dayplate.ini",
     "OFFSET=1\xC2\xA0"
     "0\n",
     {"dayplate.ini:1: warning: OFFSET = \"1\\u{00A0}0\": a character that looks like a space but "
      "is not one to the plugin, U+00A0 (no-break space), stands in the value, and the plugin "
      "reads the number only up to it: OFFSET becomes 1 row; remove it [invisible-in-value]"},
     1},
    {"InvisibleInColour",
     "dayplate.ini",
     "TEXT_COLOR1=ccff\xE2\x80\x8B"
     "ffff\n",
     {"dayplate.ini:1: warning: TEXT_COLOR1 = \"ccff\\u{200B}ffff\": an invisible character, "
      "U+200B (invisible), stands in the value, and the plugin reads the number only up to it: "
      "TEXT_COLOR1 becomes 0000CCFF; remove it [invisible-in-value]"},
     1},
    {"InvisibleInKey",
     "dayplate.ini",
     "\xE2\x80\x8BOFFSET=10\n",
     {"dayplate.ini:1: warning: unknown key \"\\u{200B}OFFSET\": an invisible character, U+200B "
      "(invisible), stands in it, so the plugin does not read it as OFFSET; remove it [unknown-key]"},
     1},
    {"InvisibleAfterValue", "dayplate.ini", "OFFSET=10\xE2\x80\x8B\n", {}, 0},
    {"IdeographicSpaceBeforeDate",
     "msg_cd.txt",
     "\xE3\x80\x80[12/25]Xmas\n",
     {"msg_cd.txt:1: warning: an ideographic space (U+3000) stands before the date in "
      "\"　[12/25]\", and the plugin drops only ASCII spaces and tabs: the line is ignored; "
      "remove it [not-an-entry]"},
     1},
    {"FullWidthDate",
     "msg_cd.txt",
     "［12/25］Xmas\n",
     {"msg_cd.txt:1: warning: the date \"［12/25］\" is written in full-width characters, and the "
      "plugin reads only ASCII ones: write [12/25]; the line is ignored [not-an-entry]"},
     1},
    {"InvisibleInDate",
     "msg_cd.txt",
     "[12/2\xE2\x80\x8B"
     "5]Xmas\n",
     {"msg_cd.txt:1: warning: an invisible character, U+200B (invisible), stands in the date "
      "\"[12/2\\u{200B}5]\", so the plugin does not read it as [12/25]: the line is ignored; "
      "remove it [not-an-entry]"},
     1},
    {"NoBreakSpaceInDate",
     "msg_cd.txt",
     "[12/2\xC2\xA0"
     "5]Xmas\n",
     {"msg_cd.txt:1: warning: a character that looks like a space but is not one to the plugin, "
      "U+00A0 (no-break space), stands in the date \"[12/2\\u{00A0}5]\", so the plugin does not "
      "read it as [12/25]: the line is ignored; remove it [not-an-entry]"},
     1},
    {"CarriageReturnsMonth",
     "msg05.txt",
     "[15]\r*Payday\r*Rent\r",
     {"msg05.txt: warning: the file's line ends are carriage returns alone (CR, with no line "
      "feed), and the plugin ends a line only at a line feed (LF): it reads the whole file as one "
      "line, so none of its entries shows; save the file with LF line ends [cr-line-ends]"},
     1},
    {"CarriageReturnsSettings",
     "dayplate.ini",
     "TEXT_COLOR1=ccffffff\rOFFSET=24\r",
     {"dayplate.ini: warning: the file's line ends are carriage returns alone (CR, with no line "
      "feed), and the plugin ends a line only at a line feed (LF): it reads the whole file as one "
      "line, so only TEXT_COLOR1 of its settings takes effect; save the file with LF line ends [cr-line-ends]"},
     1},
    {"CarriageReturnsCountdown",
     "msg_cd.txt",
     "[12/25]Xmas\r[01/01]NewYear\r",
     {"msg_cd.txt: warning: the file's line ends are carriage returns alone (CR, with no line "
      "feed), and the plugin ends a line only at a line feed (LF): it reads the whole file as one "
      "line, so its lines run together into one entry, the first, whose text is all the rest; save "
      "the file with LF line ends [cr-line-ends]"},
     1},
    {"OneCarriageReturnAmongLineFeeds",
     "msg05.txt",
     "[15]\n*Payday\r*Rent\n*Tax\n",
     {"msg05.txt:2: warning: no glyph for U+000D (carriage return): drawn as a box, "
      "\"Payday□*Rent\" [missing-glyph]",
      "msg05.txt:2: warning: this line holds a carriage return with no line feed behind it (CR "
      "alone), which an editor shows as a line end; the plugin ends a line only at a line feed "
      "(LF), so it reads \"*Payday\\r*Rent\" as one line; save the file with LF line ends [lone-cr]"},
     1},
};

void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

class FileForm : public testing::TestWithParam<FormCase> {};

std::vector<std::string> findings_of(const std::filesystem::path& folder, const std::string& file,
                                     int& status) {
    checker::CheckReport report = checker::check_data_folder(folder);
    status = checker::exit_status(report);
    std::vector<std::string> out;
    const std::string path = (folder / file).string();
    for (const checker::Finding& finding : report.findings) {
        if (finding.file == path) {
            out.push_back(checker::format_finding(finding).substr(folder.string().size() + 1));
        }
    }
    return out;
}

TEST_P(FileForm, OneClearFindingForWhatThePluginReads) {
    const FormCase& c = GetParam();
    TempFolder folder("dayplate-form");
    std::ofstream(folder.path() / c.file, std::ios::binary) << c.bytes;
    int status = 0;
    EXPECT_EQ(findings_of(folder.path(), c.file, status), c.findings);
    EXPECT_EQ(status, c.exit_status);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileForm, testing::ValuesIn(form_cases),
                         [](const testing::TestParamInfo<FormCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
