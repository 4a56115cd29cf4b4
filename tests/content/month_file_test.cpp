// The monthly message file: today's tag, the asterisk lines below it, every way the entries end,
// NUL bytes, over-long lines and paths, and the blocks the loader gives back.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "content/memory_blocks.h"
#include "content/message_list.h"
#include "content/month_file.h"
#include "tests/content/stick_test.h"

namespace {

using Texts = std::vector<std::string>;

class MonthFileTest : public StickTest {
  protected:
    Texts load_on(int month, int day) {
        start(stick::date(2024, month, day));
        load_month_file();
        Texts texts = stick::messages();
        clear_messages(&overlay.messages);
        EXPECT_TRUE(sim::live_blocks().empty());
        return texts;
    }
};

const std::string may_sample = "[01] first of the month\n"
                               "*Rent due\n"
                               "*  call the bank\n"
                               "[02]\n"
                               "*\n"
                               "*Dentist 10:00\n"
                               "[03]\n"
                               "no entries today\n"
                               "*not read on the 3rd\n"
                               "[10]\n"
                               "*Library books due [15]\n"
                               "*Return them before noon\n"
                               "[15]\n"
                               "*Payday\n";

struct DatedCase {
    int day;
    Texts messages;
};

class MaySampleTest : public MonthFileTest, public ::testing::WithParamInterface<DatedCase> {};

TEST_P(MaySampleTest, GivesTheDaysMessages) {
    write("msg05.txt", may_sample);
    EXPECT_EQ(load_on(5, GetParam().day), GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(
    Days, MaySampleTest,
    ::testing::Values(DatedCase{1, {"Rent due", "  call the bank"}},
                      DatedCase{2, {"Dentist 10:00"}}, DatedCase{3, {}}, DatedCase{4, {}},
                      DatedCase{10, {"Library books due [15]", "Return them before noon"}},
                      // The first [15] stands inside a message line of the 10th.
                      DatedCase{15, {"Return them before noon"}}),
    [](const auto& info) { return "May" + std::to_string(info.param.day); });

struct FileCase {
    const char* name;
    std::string file; // msg05.txt, read on May 5
    Texts messages;
};

class MonthEdgeTest : public MonthFileTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(MonthEdgeTest, GivesTheMessages) {
    write("msg05.txt", GetParam().file);
    EXPECT_EQ(load_on(5, 5), GetParam().messages);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, MonthEdgeTest,
    ::testing::Values(
        FileCase{"OneDigitTagDoesNotMatch", "[5]\n*a\n", {}},
        FileCase{"FirstOfTwoTagsCounts", "[05]\n*a\n[05]\n*b\n", {"a"}},
        FileCase{"EmptyLineEndsEntries", "[05]\n\n*a\n", {}},
        FileCase{"SpaceFirstEndsEntries", "[05]\n*a\n *b\n", {"a"}},
        FileCase{"OtherTagEndsEntries", "[05]\n*a\n[06]\n*b\n", {"a"}},
        FileCase{"TagInsideALine", "note [05] here\n*a\n", {"a"}},
        FileCase{"Exactly83Bytes", "[05]\n*" + std::string(83, 'x') + "\n", {std::string(83, 'x')}},
        FileCase{"LongLineCut",
                 "[05]\n*" + std::string(100, 'x') + "\n*b\n",
                 {std::string(83, 'x'), "b"}},
        FileCase{
            "LongKanaLineCutOnCharacter", "[05]\n*" + repeat(kana, 30) + "\n", {repeat(kana, 27)}},
        FileCase{"CarriageReturnsStay", "[05]\r\n*a\r\n*b\r\n", {"a\r", "b\r"}},
        FileCase{"NulEndsTheMessageNotTheLine", "[05]\n*ab\0cd\n*e\n"s, {"ab", "e"}},
        FileCase{"NulBeforeTagHidesIt", "x\0\n[05]\n*a\n"s, {}},
        FileCase{"TagOnLastLineWithoutLineFeed", "*z\n[05]", {}},
        FileCase{"TagOnLastLineWithText", "[05] nothing after", {}},
        FileCase{"TagLineEndsTheData", "[05]\n", {}},
        FileCase{"LastLineWithoutLineFeed", "[05]\n*a\n*b", {"a", "b"}},
        FileCase{"LoneAsteriskLast", "[05]\n*a\n*", {"a", ""}},
        FileCase{"TabsAndSpacesKept", "[05]\n*\t a \t\n", {"\t a \t"}},
        FileCase{"EmptyFile", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonthFileTest, FileOfTheClocksMonth) {
    write("msg03.txt", "[07]\n*march\n");
    write("msg12.txt", "[07]\n*december\n");
    EXPECT_EQ(load_on(3, 7), Texts{"march"});
    EXPECT_EQ(load_on(12, 7), Texts{"december"});
    EXPECT_EQ(load_on(4, 7), Texts{}); // no file for April
    EXPECT_EQ(overlay.now.month, 4);
    EXPECT_EQ(overlay.now.day, 7);
}

TEST_F(MonthFileTest, AppendsBehindMessagesAlreadyThere) {
    write("msg05.txt", "[05]\n*b\n");
    start(stick::date(2024, 5, 5));
    append_message(&overlay.messages, "a");
    load_month_file();
    EXPECT_EQ(stick::messages(), (Texts{"a", "b"}));
    clear_messages(&overlay.messages);
}

TEST_F(MonthFileTest, UnreadableFileGivesNoMessages) {
    std::filesystem::create_directory(folder() / "seplugins" / "dayplate" / "msg05.txt");
    EXPECT_EQ(load_on(5, 5), Texts{});
    std::filesystem::remove(folder() / "seplugins" / "dayplate" / "msg05.txt");
    write("msg05.txt", "[05]\n*a\n");
    start(stick::date(2024, 5, 5));
    sim::make_unreadable("ms0:/seplugins/dayplate/msg05.txt");
    load_month_file();
    EXPECT_EQ(stick::messages(), Texts{});
    EXPECT_TRUE(sim::live_blocks().empty());
    EXPECT_EQ(sim::open_file_count(), 0);
}

// Only the bytes that the read returned are parsed: the data ends inside the second entry.
TEST_F(MonthFileTest, ShortReadEndsTheData) {
    write("msg05.txt", "[05]\n*first\n*second\n*third\n");
    start(stick::date(2024, 5, 5));
    sim::cap_reads("ms0:/seplugins/dayplate/msg05.txt", 16);
    load_month_file();
    EXPECT_EQ(stick::messages(), (Texts{"first", "sec"}));
    clear_messages(&overlay.messages);
    EXPECT_TRUE(sim::live_blocks().empty());
}

// With the 19 characters of the file name, a folder of 108 bytes fits the path; 109 do not.
TEST_F(MonthFileTest, FolderPathLimit) {
    for (std::size_t length : {std::size_t{108}, std::size_t{109}}) {
        std::string name(length - std::string("ms0:/").size(), 'f');
        std::filesystem::create_directories(folder() / name / "dayplate");
        std::ofstream(folder() / name / "dayplate" / "msg05.txt") << "[05]\n*found\n";
        start(stick::date(2024, 5, 5));
        std::strcpy(overlay.base_dir, ("ms0:/" + name).c_str());
        load_month_file();
        EXPECT_EQ(stick::messages(), length == 108 ? Texts{"found"} : Texts{}) << length;
        clear_messages(&overlay.messages);
    }
}

TEST_F(MonthFileTest, RefusedFileBufferGivesNoMessages) {
    write("msg05.txt", "[05]\n*a\n");
    start(stick::date(2024, 5, 5));
    sim::refuse_allocations_after(0);
    load_month_file();
    EXPECT_EQ(stick::messages(), Texts{});
    EXPECT_TRUE(sim::live_blocks().empty());
}

// Room for the file's buffer and nothing more: the head takes the first message, the nodes for
// the others are refused, and the buffer is still given back.
TEST_F(MonthFileTest, RefusedNodesDropTheirMessages) {
    const std::string file = "[05]\n*a\n*b\n*c\n";
    write("msg05.txt", file);
    start(stick::date(2024, 5, 5));
    sim::refuse_allocations_after(1);
    load_month_file();
    EXPECT_EQ(stick::messages(), Texts{"a"});
    EXPECT_TRUE(sim::live_blocks().empty());
}

struct DigitsCase {
    std::uint32_t value;
    const char* digits;
};

class TwoDigitsTest : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(TwoDigitsTest, WritesTwoCharactersAndNul) {
    char out[4] = {'x', 'x', 'x', 'x'};
    format_two_digits(GetParam().value, out);
    EXPECT_STREQ(out, GetParam().digits);
    EXPECT_EQ(out[3], 'x');
}

INSTANTIATE_TEST_SUITE_P(Values, TwoDigitsTest,
                         ::testing::Values(DigitsCase{0, "00"}, DigitsCase{5, "05"},
                                           DigitsCase{9, "09"}, DigitsCase{10, "10"},
                                           DigitsCase{99, "99"}, DigitsCase{100, "??"},
                                           DigitsCase{4294967295u, "??"}),
                         [](const auto& info) { return std::to_string(info.param.value); });

} // namespace
