// The countdown file: today's events, the days left this month and next, leap years, malformed
// entries, over-long texts, and the blocks the loader gives back.
#include <string>
#include <vector>

#include "content/countdown_file.h"
#include "content/message_list.h"
#include "platform/rtc.h"
#include "tests/content/stick_test.h"

namespace {

using Texts = std::vector<std::string>;

// The fixed pieces, byte for byte.
const std::string today_before = "\xE3\x81\x8D\xE3\x82\x87\xE3\x81\x86\xE3\x81\xAF\x20";
const std::string today_after = "\x20\xE3\x81\xA7\xE3\x81\x99";
const std::string until = "\x20\xE3\x81\xBE\xE3\x81\xA7\x20";
const std::string days_word = "\xE6\x97\xA5";

std::string today(const std::string& text) {
    return today_before + text + today_after;
}
std::string countdown(const std::string& text, const std::string& days) {
    return text + until + days + days_word;
}

class CountdownTest : public StickTest {
  protected:
    Texts load_on(const ScePspDateTime& now, const std::string& file) {
        write("msg_cd.txt", file);
        start(now);
        load_countdown_file();
        Texts texts = stick::messages();
        clear_messages(&overlay.messages);
        EXPECT_TRUE(sim::live_blocks().empty());
        return texts;
    }
};

struct EntryCase {
    const char* name;
    ScePspDateTime now;
    std::string file;
    Texts messages;
};

class CountdownEntryTest : public CountdownTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(CountdownEntryTest, GivesTheMessages) {
    EXPECT_EQ(load_on(GetParam().now, GetParam().file), GetParam().messages);
}

const ScePspDateTime christmas_eve = stick::date(2024, 12, 24);

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, CountdownEntryTest,
    ::testing::Values(
        EntryCase{"Today", christmas_eve, "[12/24]Party", {today("Party")}},
        EntryCase{"Tomorrow", christmas_eve, "[12/25]Xmas", {countdown("Xmas", "01")}},
        EntryCase{"LaterThisMonth", christmas_eve, "[12/31]Eve", {countdown("Eve", "07")}},
        EntryCase{"NextMonthAcrossTheYear",
                  christmas_eve,
                  "[01/01]NewYear",
                  {countdown("NewYear", "08")}},
        EntryCase{"EndOfNextMonth", christmas_eve, "[01/31]Ski", {countdown("Ski", "38")}},
        EntryCase{"Passed", christmas_eve, "[12/20]Past", {}},
        EntryCase{"TwoMonthsAhead", christmas_eve, "[02/01]Far", {}},
        EntryCase{
            "LeapDayTomorrow", stick::date(2024, 2, 28), "[02/29]Leap", {countdown("Leap", "01")}},
        EntryCase{"MarchAfterLeapDay",
                  stick::date(2024, 2, 28),
                  "[03/01]March",
                  {countdown("March", "02")}},
        EntryCase{"NoLeapDay", stick::date(2023, 2, 28), "[02/29]Leap", {}},
        EntryCase{"MarchWithoutLeapDay",
                  stick::date(2023, 2, 28),
                  "[03/01]March",
                  {countdown("March", "01")}},
        EntryCase{"LeapDayFromJanuary",
                  stick::date(2024, 1, 31),
                  "[02/29]Leap",
                  {countdown("Leap", "29")}},
        EntryCase{"IntoApril", stick::date(2024, 3, 30), "[04/02]Trip", {countdown("Trip", "03")}},
        EntryCase{
            "LargestCount", stick::date(2024, 7, 1), "[08/31]Trip", {countdown("Trip", "61")}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, CountdownEntryTest,
    ::testing::Values(
        EntryCase{"EmptyTextCountdown", christmas_eve, "[12/25]", {countdown("", "01")}},
        EntryCase{"EmptyTextToday", stick::date(2024, 12, 25), "[12/25]", {today("")}},
        EntryCase{"AnySeparator", christmas_eve, "[12-25]Xmas", {countdown("Xmas", "01")}},
        EntryCase{"OneDigitMonth", christmas_eve, "[1/25]Xmas", {}},
        EntryCase{
            "SpacesDropped", christmas_eve, "[12/25] Merry Xmas", {countdown("MerryXmas", "01")}},
        EntryCase{"IdeographicSpaceKept",
                  christmas_eve,
                  "[12/25]Merry\xE3\x80\x80Xmas",
                  {countdown("Merry\xE3\x80\x80Xmas", "01")}},
        EntryCase{"Comment", christmas_eve, "#[12/25]Xmas", {}},
        EntryCase{"ShortLine", christmas_eve, "[12/25\n[12/2]\n[", {}},
        EntryCase{"NoClosingBracket", christmas_eve, "[12/25)Xmas", {}},
        EntryCase{"Duplicates",
                  christmas_eve,
                  "[12/25]Xmas\n[12/25]Xmas",
                  {countdown("Xmas", "01"), countdown("Xmas", "01")}},
        EntryCase{"FileOrder",
                  christmas_eve,
                  "[12/31]b\n[12/24]a\n[12/25]c",
                  {countdown("b", "07"), today("a"), countdown("c", "01")}},
        EntryCase{"CarriageReturnInsideMessage",
                  christmas_eve,
                  "[12/24]a\r\n[12/25]b\r\n",
                  {today("a\r"), countdown("b\r", "01")}},
        EntryCase{"Month13InDecember", christmas_eve, "[13/05]X", {countdown("X", "12")}},
        EntryCase{"Month13InNovember", stick::date(2024, 11, 24), "[13/05]X", {}},
        EntryCase{"Month00InDecember", christmas_eve, "[00/05]X", {countdown("X", "12")}},
        EntryCase{
            "Month00InNovember", stick::date(2024, 11, 24), "[00/05]X", {countdown("X", "11")}},
        EntryCase{"Month00InOctober", stick::date(2024, 10, 24), "[00/05]X", {}},
        EntryCase{"LeapDayEntryIgnoredInAnyMonthOfACommonYear",
                  stick::date(2023, 2, 1),
                  "[02/29]Leap",
                  {}},
        EntryCase{"ByteOrderMarkHidesFirstEntry",
                  christmas_eve,
                  "\xEF\xBB\xBF[12/25]a\n[12/25]b",
                  {countdown("b", "01")}},
        // Counts beyond two digits or wrapped around have no two-digit form: left out.
        EntryCase{"DayOfNextMonthTooFar", christmas_eve, "[01/99]X", {}},
        EntryCase{"NegativeDayWraps", christmas_eve, "[01/-5]X", {}},
        EntryCase{"NegativeDayThisMonth", christmas_eve, "[12/-1]X", {}},
        EntryCase{"Day99ThisMonth", stick::date(2024, 12, 1), "[12/99]X", {countdown("X", "98")}},
        // Texts too long for their message keep the whole characters that fit.
        EntryCase{"TodayTextOf63Bytes",
                  christmas_eve,
                  "[12/24]" + std::string(63, 'x'),
                  {today(std::string(63, 'x'))}},
        EntryCase{"TodayTextCut",
                  christmas_eve,
                  "[12/24]" + std::string(100, 'x'),
                  {today(std::string(63, 'x'))}},
        EntryCase{"TodayKanaCutOnCharacter",
                  christmas_eve,
                  "[12/24]" + repeat(kana, 30),
                  {today(repeat(kana, 21))}},
        EntryCase{"CountdownTextOf70Bytes",
                  christmas_eve,
                  "[12/25]" + std::string(70, 'x'),
                  {countdown(std::string(70, 'x'), "01")}},
        EntryCase{"CountdownTextCut",
                  christmas_eve,
                  "[12/25]" + std::string(120, 'x'),
                  {countdown(std::string(70, 'x'), "01")}},
        EntryCase{"CountdownKanaCutOnCharacter",
                  christmas_eve,
                  "[12/25]x" + repeat(kana, 30),
                  {countdown("x" + repeat(kana, 23), "01")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CountdownTest, MissingOrEmptyFileGivesNothing) {
    load_countdown_file();
    EXPECT_EQ(stick::messages(), Texts{});
    EXPECT_EQ(load_on(christmas_eve, ""), Texts{});
    EXPECT_EQ(overlay.now.day, 24);
}

TEST_F(CountdownTest, RefusedFileBufferGivesNothing) {
    write("msg_cd.txt", "[12/24]a\n");
    start(christmas_eve);
    sim::refuse_allocations_after(0);
    load_countdown_file();
    EXPECT_EQ(stick::messages(), Texts{});
    EXPECT_TRUE(sim::live_blocks().empty());
}

TEST_F(CountdownTest, RefusedNodesDropOnlyTheirMessages) {
    write("msg_cd.txt", "[12/24]a\n[12/25]b\n[12/26]c\n");
    start(christmas_eve);
    sim::refuse_allocations_after(1); // the file's buffer, then no node
    load_countdown_file();
    EXPECT_EQ(stick::messages(), Texts{today("a")});
    EXPECT_TRUE(sim::live_blocks().empty());
}

TEST_F(CountdownTest, MessagesFollowThoseAlreadyThere) {
    write("msg_cd.txt", "[12/24]b\n");
    start(christmas_eve);
    append_message(&overlay.messages, "a");
    load_countdown_file();
    EXPECT_EQ(stick::messages(), (Texts{"a", today("b")}));
    clear_messages(&overlay.messages);
}

// The handler writes NULs into bytes 3 and 6 of an entry, and leaves other lines as they were.
TEST_F(CountdownTest, HandlerMarksTheEntryHead) {
    start(christmas_eve);
    sceRtcGetCurrentClockLocalTime(&overlay.now);
    char entry[] = "[12/25]Xmas";
    apply_countdown_line(entry);
    EXPECT_EQ(std::string(entry, sizeof entry - 1), std::string("[12\0"
                                                                "25\0"
                                                                "Xmas",
                                                                11));
    char other[] = "[12/25)Xmas";
    apply_countdown_line(other);
    EXPECT_STREQ(other, "[12/25)Xmas");
    clear_messages(&overlay.messages);
}

} // namespace
