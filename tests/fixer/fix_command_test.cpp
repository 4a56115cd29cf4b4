// dayplate check --fix: each mend turns what the plugin's loaders show into what the finding said
// was meant, and nothing else; a dry run writes nothing; a set the loaders refuse is not written.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/command_run.h"
#include "tests/importer/import_stick.h"
#include "tools/companion/command/commands.h"
#include "tools/companion/stickfs/change.h"

namespace {

CommandRun run(const std::vector<std::string>& args) {
    return run_command(check_or_fix_command, args);
}

bool has_rule(const std::string& printed, const std::string& file, const std::string& rule) {
    std::size_t at = 0;
    while ((at = printed.find(file, at)) != std::string::npos) {
        const std::size_t end = printed.find('\n', at);
        if (printed.substr(at, end - at).ends_with("[" + rule + "]"))
            return true;
        at = end;
    }
    return false;
}

const checker::Date may_4{2027, 5, 4};

// What the plugin's loaders give for the file: May 4th's messages, or the settings it reads
// (the fades, and the offset and the first text colour where they are not the defaults).
std::vector<std::string> shown(const ImportStick& stick, const std::string& file) {
    if (file != "dayplate.ini")
        return stick.messages_on(may_4);
    const checker::SettingsModel s = checker::plugin_settings(stick.root(), "seplugins");
    std::vector<std::string> read = {"fade in " + std::to_string(s.fade_in_speed),
                                     "fade out " + std::to_string(s.fade_out_speed)};
    if (s.y_offset != checker::SettingsModel{}.y_offset)
        read.push_back("offset " + std::to_string(s.y_offset / 2048) + " rows");
    if (s.text_palette[0] != checker::SettingsModel{}.text_palette[0]) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(s.text_palette[0]));
        read.push_back(std::string("text colour ") + hex);
    }
    return read;
}

TEST(CheckFix, EachMendShowsWhatTheFindingSaidWasMeant) {
    struct Case {
        const char* rule;                  // the first mend made
        std::string bytes;                 // msg05.txt as the user's editor saved it
        std::vector<std::string> before;   // what the finding's words say the plugin shows
        std::vector<std::string> meant;
        const char* found = nullptr;       // what check names, when not rule
        std::string file = "msg05.txt";
    };
    const std::vector<std::string> none;
    const std::string sjis_dentist = "\x8E\x95\x88\xE3\x8E\xD2";
    const Case cases[] = {
        // "reads the whole file as one line, so none of its entries shows"
        {"cr-line-ends", "[04]\r*歯医者\r*買い物\r", none, {"歯医者", "買い物"}},
        // "reads \"*a\r*b\" as one line"
        {"lone-cr", "[04]\n*a\r*b\n*c\n", {"a\r*b", "c"}, {"a", "b", "c"}},
        // "every other byte of its text is a NUL to it, so none of its entries shows"
        {"utf16-file", std::string("\xFF\xFE[\0""0\0""4\0]\0\n\0*\0\x6F\x6B\x3B\x53\x05\x80\n\0", 22), none,
         {"歯医者"}},
        {"utf16-file", std::string("\0[\0""0\0""4\0]\0\n\0*\x6B\x6F\x53\x3B\x80\x05\0\n", 20), none,
         {"歯医者"}},
        // "its Japanese characters are drawn as boxes": the Shift-JIS bytes, not the text
        {"shift-jis-file", "[04]\n*" + sjis_dentist + "\n", {sjis_dentist}, {"歯医者"}},
        // "stands before '*', so this line is not an entry, and a day's entries end above it"
        {"invisible-before-star", "[04]\n*a\n\u200B\uFEFF*b\n*c\n", {"a"}, {"a", "b", "c"}},
        {"invisible-before-star", "[04]\n\u2060*a\r*b\n", none, {"a", "b"}},
        // CR line ends hide the boxes that name Shift-JIS: known by its bytes, both mended
        {"shift-jis-file", "[04]\r*" + sjis_dentist + "\r", none, {"歯医者"}, "cr-line-ends"},
        // "stands in the value, and the plugin reads the number only up to it"
        {"invisible-in-value", "FADEIN_SPEED=2\u200B0\nFADEOUT_SPEED=\u2060""7\r\n",
         {"fade in 2", "fade out 15"}, {"fade in 20", "fade out 7"}, nullptr, "dayplate.ini"},
        // "stands in it, so the plugin does not read it as FADEIN_SPEED"
        {"unknown-key", "FADE\u200BIN_SPEED=20\n\uFEFFFADEOUT_SPEED=5\n", {"fade in 15", "fade out 15"},
         {"fade in 20", "fade out 5"}, nullptr, "dayplate.ini"},
        // "stands in it, and the plugin looks for exactly [04]"
        {"day-tag-unread", "[0\u200B4]\n*a\n[\u2060""04\u200D]\n*b\n", none, {"a"}},
        // "stands in the date [05/04], so the plugin does not read it": the line is ignored
        {"not-an-entry", "[05/\u200B04]x\n", none, {"きょうは x です"}, nullptr, "msg_cd.txt"},
        // "the plugin reads only ASCII brackets and digits, [04]"
        {"day-tag-unread", "［０４］\n*a\n", none, {"a"}},
        {"day-tag-unread", "[０4]\n*a\n", none, {"a"}},
        // "the date is written in full-width characters": the line is ignored
        {"not-an-entry", "［０５／０４］x\n", none, {"きょうは x です"}, nullptr, "msg_cd.txt"},
        // "a full-width asterisk ... a day's entries end above it"
        {"full-width-star", "[04]\n*a\n＊b\n*c\n", {"a"}, {"a", "b", "c"}},
        // the same on eight lines: the finding is printed folded, and every line is mended
        {"full-width-star", "[04]\n*a\n＊b\n＊b\n＊b\n＊b\n＊b\n＊b\n＊b\n＊b\n", {"a"},
         {"a", "b", "b", "b", "b", "b", "b", "b", "b"}},
        // "reads a value with no digits as 0": full-width digits are none to it
        {"no-digits", "FADEIN_SPEED=２０\r\nFADEOUT_SPEED=３\n", {"fade in 15", "fade out 15"},
         {"fade in 20", "fade out 3"}, nullptr, "dayplate.ini"},
        // "a character that looks like a space but is not one to the plugin ... remove it"
        {"unknown-key", "FADEIN_SPEED\u3000=20\nFADEOUT_SPEED\u00A0=5\n", {"fade in 15", "fade out 15"},
         {"fade in 20", "fade out 5"}, nullptr, "dayplate.ini"},
        {"invisible-in-value", "FADEIN_SPEED=\u200320\nFADEOUT_SPEED=\u00A05\u3000\r\n",
         {"fade in 15", "fade out 15"}, {"fade in 20", "fade out 5"}, nullptr, "dayplate.ini"},
        {"no-digits", "FADEIN_SPEED=\u300020\n", {"fade in 15", "fade out 15"},
         {"fade in 20", "fade out 15"}, nullptr, "dayplate.ini"},
        // "the number ends at the full-width digit U+FF10 ０, so the plugin reads 1 ...; write 10"
        {"number-ends-early", "FADEOUT_SPEED = 1０\r\nOFFSET=2４\n", {"fade in 15", "fade out 1", "offset 2 rows"},
         {"fade in 15", "fade out 10", "offset 24 rows"}, nullptr, "dayplate.ini"},
        // "... so the plugin reads 000000CC ...; write ccffffff"; a full-width one first is no digit
        {"no-digits", "TEXT_COLOR1=ｃｃ０ｆｆｆｆｆ\n", {"fade in 15", "fade out 15", "text colour 00000000"},
         {"fade in 15", "fade out 15", "text colour CC0FFFFF"}, nullptr, "dayplate.ini"},
        {"colour-too-short", "TEXT_COLOR1=ccｆｆ００ｆｆ\n", {"fade in 15", "fade out 15", "text colour 000000CC"},
         {"fade in 15", "fade out 15", "text colour CCFF00FF"}, nullptr, "dayplate.ini"},
    };
    for (const Case& c : cases) {
        ImportStick stick;
        stick.write(c.file, c.bytes);
        const std::string path = stick.file(c.file).string();
        const CommandRun check = run({stick.root()});
        EXPECT_TRUE(has_rule(check.out, path, c.found ? c.found : c.rule)) << c.rule << "\n" << check.out;
        EXPECT_EQ(shown(stick, c.file), c.before) << c.rule;

        const CommandRun fix = run({"--fix", stick.root()});
        EXPECT_EQ(fix.status, 0) << fix.err;
        EXPECT_NE(fix.err.find(path + ": mended: [" + std::string(c.rule) + "]"), std::string::npos)
            << fix.err;
        EXPECT_EQ(shown(stick, c.file), c.meant) << c.rule;
        EXPECT_EQ(stick.read(c.file + ".bak"), c.bytes) << c.rule;
        const CommandRun again = run({stick.root()});
        for (const char* rule : {"cr-line-ends", "lone-cr", "utf16-file", "shift-jis-file",
                                 "invisible-in-value", "unknown-key", "day-tag-unread", "not-an-entry",
                                 "full-width-star", "no-digits", "number-ends-early", "colour-too-short"})
            EXPECT_FALSE(has_rule(again.out, path, rule)) << c.rule << "\n" << again.out;
    }
}

TEST(CheckFix, DryRunPrintsTheDiffAndWritesNothing) {
    ImportStick stick;
    const std::string bytes = "[04]\n*a\r*b\n";
    stick.write("msg05.txt", bytes);
    stick.write("msg06.txt", "[01]\n*fine\n");
    const std::string path = stick.file("msg05.txt").string();
    const CommandRun dry = run({stick.root(), "--fix", "--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out, "--- " + path + "\n+++ " + path + "\n@@ -1,2 +1,3 @@\n [04]\n-*a\r*b\n+*a\n+*b\n");
    EXPECT_NE(dry.err.find(path + ": would be mended: [lone-cr]\n"), std::string::npos) << dry.err;
    EXPECT_NE(dry.err.find("a dry run: nothing written"), std::string::npos) << dry.err;
    // The box the lone CR draws goes with it: it is not left to mend by hand.
    EXPECT_EQ(dry.err.find("U+000D"), std::string::npos) << dry.err;
    EXPECT_EQ(stick.read("msg05.txt"), bytes);
    EXPECT_FALSE(stick.exists("msg05.txt.bak"));
    EXPECT_FALSE(stick.exists("msg06.txt.bak"));
}

TEST(CheckFix, WhatOnlyTheAuthorCanMendIsLeft) {
    struct Case {
        std::string file, bytes;
        const char* rule = nullptr; // the finding printed as left
    };
    const Case cases[] = {
        // A blank beside the invisible character: the author's to remove.
        {"msg05.txt", "[04]\n\u200B *a\n"},
        {"msg05.txt", "[04]\n\u00A0\u200B*a\n"},
        // Which day, which key, which date was meant is not in the bytes.
        {"msg05.txt", "[4]\n*a\n", "day-tag-unread"},
        {"dayplate.ini", "FADE\u200BIN_SPED=20\n", "unknown-key"},
        {"msg_cd.txt", "[5/\u200B04]x\n", "not-an-entry"},
        {"msg05.txt", "【04】\n*a\n", "day-tag-unread"},
        {"msg05.txt", "[04]\n ＊a\n"},
        {"dayplate.ini", "FADEIN_SPEED=二十\n", "no-digits"},
        {"dayplate.ini", "FADEIN_SPEED=1O\n", "number-ends-early"},
        // Full-width digits that give a number the plugin does not keep, or a colour a digit short.
        {"dayplate.ini", "FADEIN_SPEED=5０\n", "number-ends-early"},
        {"dayplate.ini", "FADEIN_SPEED=５０\n", "no-digits"},
        {"dayplate.ini", "TEXT_COLOR1=ccｆｆｆｆｆ\n", "colour-too-short"},
        {"dayplate.ini", "OFFSET=-1０\n", "number-ends-early"},
        // A blank inside a number: 1 or 100?
        {"dayplate.ini", "FADEIN_SPEED=1\u200300\n", "invisible-in-value"},
    };
    for (const Case& c : cases) {
        ImportStick stick;
        stick.write(c.file, c.bytes);
        const CommandRun fix = run({stick.root(), "--fix"});
        EXPECT_EQ(fix.status, 0) << fix.err;
        EXPECT_NE(fix.err.find("no fix to make"), std::string::npos) << fix.err;
        if (c.rule) {
            EXPECT_TRUE(has_rule(fix.err, stick.file(c.file).string(), c.rule)) << fix.err;
        }
        EXPECT_EQ(stick.read(c.file), c.bytes);
        EXPECT_FALSE(stick.exists(c.file + ".bak"));
    }
}

// A fixable finding folded over many lines: the lines a mend can make are made, and what it
// leaves is printed folded as check prints it.
TEST(CheckFix, ARepeatedFindingIsMendedOnEveryLineAndWhatIsLeftStaysFolded) {
    ImportStick stick;
    std::string ini;
    for (int i = 0; i < 8; ++i)
        ini += "FADE\u200BIN_SPEED=20\nTEXT_COLOUR9=1\n";
    stick.write("dayplate.ini", ini);
    const CommandRun fix = run({stick.root(), "--fix"});
    EXPECT_EQ(fix.status, 0) << fix.err;
    std::string mended;
    for (int i = 0; i < 8; ++i)
        mended += "FADEIN_SPEED=20\nTEXT_COLOUR9=1\n";
    EXPECT_EQ(stick.read("dayplate.ini"), mended);
    const std::string path = stick.file("dayplate.ini").string();
    const std::string left = ": warning: unknown key \"TEXT_COLOUR9\": the line is ignored; did you "
                             "mean TEXT_COLOR1? [unknown-key]\n";
    EXPECT_NE(fix.err.find(path + ":2" + left + path + ":4" + left + path + ":6" + left + path +
                           ": … and 5 more lines like this [unknown-key]\n"),
              std::string::npos)
        << fix.err;
}

TEST(CheckFix, WhatNoFixMendsIsLeftAndSaysWhatToDo) {
    ImportStick stick;
    const std::string bytes = "TEXT_COLOR1=zz\n";
    stick.write("dayplate.ini", bytes);
    const CommandRun fix = run({stick.root(), "--fix"});
    EXPECT_EQ(fix.status, 0) << fix.err;
    EXPECT_TRUE(has_rule(fix.err, stick.file("dayplate.ini").string(), "no-digits")) << fix.err;
    EXPECT_NE(fix.err.find("no fix to make; nothing written"), std::string::npos) << fix.err;
    EXPECT_EQ(stick.read("dayplate.ini"), bytes);
    EXPECT_FALSE(stick.exists("dayplate.ini.bak"));
}

TEST(CheckFix, AMendedSetTheLoadersWouldRefuseIsNotWritten) {
    // Shift-JIS kanji take 2 bytes, UTF-8 ones 3: 100,000 of them fit the plugin's 256 KiB free
    // memory now and would not once converted, so none of the month would show.
    ImportStick stick;
    std::string bytes = "[04]\n*";
    for (int i = 0; i < 100000; ++i)
        bytes += "\x8E\x95";
    bytes += "\n";
    stick.write("msg05.txt", bytes);
    const CommandRun fix = run({stick.root(), "--fix"});
    EXPECT_EQ(fix.status, 1) << fix.err;
    EXPECT_NE(fix.err.find("nothing was written: msg05.txt would be"), std::string::npos) << fix.err;
    EXPECT_EQ(stick.read("msg05.txt"), bytes);
    EXPECT_FALSE(stick.exists("msg05.txt.bak"));
}

// Another run holds the stick: the fix writes nothing, says who holds it, and stops as the other
// writing commands do.
TEST(CheckFix, AStickHeldByAnotherRunIsLeftAsItWas) {
    ImportStick stick;
    const std::string bytes = "[04]\r*a\r";
    stick.write("msg05.txt", bytes);
    std::string why;
    auto held = stickfs::Change::begin(stick.root(), why);
    ASSERT_TRUE(held) << why;
    const CommandRun fix = run({stick.root(), "--fix"});
    const CommandRun holidays = run_command(
        holidays_command, {"JP", stick.root(), "--from", "2027-05-01", "--months", "1"});
    EXPECT_EQ(fix.status, 2) << fix.err;
    EXPECT_EQ(fix.status, holidays.status) << holidays.err;
    EXPECT_NE(fix.err.find("dayplate.lock: another dayplate command (process "), std::string::npos)
        << fix.err;
    EXPECT_NE(fix.err.find("nothing was changed"), std::string::npos) << fix.err;
    EXPECT_EQ(fix.err.find("mended"), std::string::npos) << fix.err;
    held.reset();
    EXPECT_EQ(stick.read("msg05.txt"), bytes);
    EXPECT_FALSE(stick.exists("msg05.txt.bak"));
    // Once it is free, the same fix is made.
    EXPECT_EQ(run({stick.root(), "--fix"}).status, 0);
    EXPECT_EQ(stick.read("msg05.txt"), "[04]\n*a\n");
}

TEST(CheckFix, BadCommandLinesExitTwo) {
    ImportStick stick;
    const std::vector<std::string> cases[] = {
        {stick.root(), "--dry-run"},
        {stick.root(), "--fix", "--bogus"},
        {stick.root(), stick.root(), "--fix"},
        {stick.root() + "/nowhere", "--fix"},
        {stick.root(), "--fix", "--plugin-folder", "../x"},
    };
    for (const auto& args : cases) {
        const CommandRun r = run(args);
        EXPECT_EQ(r.status, 2) << args.back() << "\n" << r.err;
        EXPECT_NE(r.err.find("dayplate check: "), std::string::npos) << r.err;
    }
}

} // namespace
