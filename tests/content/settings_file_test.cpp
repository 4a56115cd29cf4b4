// The settings file: every key, the range checks, the offset limit, and the defaults that stand
// when the file is missing, empty or cannot be buffered.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "content/settings_file.h"
#include "tests/content/stick_test.h"

namespace {

struct Settings {
    std::array<std::uint32_t, palette_size> text{0xBBFFFFFF, 0xBB0000FF, 0xBB00FF00, 0xBBFF0000,
                                                 0xBB000000};
    std::array<std::uint32_t, palette_size> back{0xBB000000, 0xBB0000FF, 0xBB00FF00, 0xBBFF0000,
                                                 0xBBFFFFFF};
    std::uint32_t fade_in = 15;
    std::uint32_t fade_out = 15;
    std::uint32_t y_offset = 0;
    bool operator==(const Settings&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Settings& s) {
    out << std::hex << "text";
    for (auto c : s.text) {
        out << ' ' << c;
    }
    out << " back";
    for (auto c : s.back) {
        out << ' ' << c;
    }
    return out << std::dec << " in " << s.fade_in << " out " << s.fade_out << " offset "
               << s.y_offset;
}

Settings current() {
    Settings s;
    for (int i = 0; i < palette_size; ++i) {
        s.text[i] = overlay.text_palette[i].load(relaxed);
        s.back[i] = overlay.back_palette[i].load(relaxed);
    }
    s.fade_in = overlay.fade_in_speed.load(relaxed);
    s.fade_out = overlay.fade_out_speed.load(relaxed);
    s.y_offset = overlay.y_offset.load(relaxed);
    return s;
}

class SettingsTest : public StickTest {
  protected:
    Settings load(const std::string& file) {
        write("dayplate.ini", file);
        load_settings();
        EXPECT_TRUE(sim::live_blocks().empty());
        return current();
    }
};

struct SettingsCase {
    const char* name;
    std::string file;
    std::function<void(Settings&)> change; // from the defaults
};

class SettingsFileTest : public SettingsTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsFileTest, Applies) {
    Settings expected;
    GetParam().change(expected);
    EXPECT_EQ(load(GetParam().file), expected);
}

constexpr std::uint32_t row = 512 * 4;

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileTest,
    ::testing::Values(
        SettingsCase{"SpeedModulo256InRange", "FADEIN_SPEED=257",
                     [](Settings& s) { s.fade_in = 1; }},
        SettingsCase{"Speed256IsZero", "FADEIN_SPEED=256", [](Settings&) {}},
        SettingsCase{"Speed286Is30", "FADEIN_SPEED=286", [](Settings& s) { s.fade_in = 30; }},
        SettingsCase{"Speed31OutOfRange", "FADEIN_SPEED=31\nFADEOUT_SPEED=31", [](Settings&) {}},
        SettingsCase{"SpeedZero", "FADEOUT_SPEED=0", [](Settings&) {}},
        SettingsCase{"SpeedsKept", "FADEIN_SPEED=1\nFADEOUT_SPEED=30",
                     [](Settings& s) { s.fade_in = 1, s.fade_out = 30; }},
        SettingsCase{"SpeedWithUnit", "FADEIN_SPEED=10ms", [](Settings& s) { s.fade_in = 10; }},
        SettingsCase{"SpeedWithoutValueLeavesIt", "FADEIN_SPEED=10\nFADEIN_SPEED=\n",
                     [](Settings& s) { s.fade_in = 10; }},
        SettingsCase{"SpeedCarriageReturnIsZero", "FADEIN_SPEED=10\r\nFADEIN_SPEED=\r\n",
                     [](Settings&) {}},
        SettingsCase{"SpeedMinusOne", "FADEOUT_SPEED=-1", [](Settings&) {}},
        SettingsCase{"Offset209", "OFFSET=209", [](Settings& s) { s.y_offset = 209 * row; }},
        SettingsCase{"Offset210IsZero", "OFFSET=24\nOFFSET=210", [](Settings&) {}},
        SettingsCase{"OffsetWrapsInTheShift", "OFFSET=2097153",
                     [](Settings& s) { s.y_offset = row; }},
        SettingsCase{"OffsetTooLargeIsZero", "OFFSET=24\nOFFSET=99999999999", [](Settings&) {}},
        SettingsCase{"OffsetMinusOneIsZero", "OFFSET=24\nOFFSET=-1", [](Settings&) {}},
        SettingsCase{"OffsetCarriageReturnIsZero", "OFFSET=24\r\nOFFSET=\r\n", [](Settings&) {}},
        SettingsCase{"OffsetWithoutValueLeavesIt",
                     "OFFSET=24\nOFFSET=", [](Settings& s) { s.y_offset = 24 * row; }},
        SettingsCase{"OnlyOffset24", "OFFSET=24\n", [](Settings& s) { s.y_offset = 49152; }},
        SettingsCase{"Colour", "TEXT_COLOR1=ccffffff", [](Settings& s) { s.text[0] = 0xCCFFFFFF; }},
        SettingsCase{"ColourPrefix", "TEXT_COLOR1=0xccffffff",
                     [](Settings& s) { s.text[0] = 0xCCFFFFFF; }},
        SettingsCase{"ColourBlankSeparated", "TEXT_COLOR1 = cc ff ff ff",
                     [](Settings& s) { s.text[0] = 0xCCFFFFFF; }},
        SettingsCase{"ColourHashIsZero", "TEXT_COLOR1=#ccffffff",
                     [](Settings& s) { s.text[0] = 0; }},
        SettingsCase{"ColourCarriageReturnIsZero", "TEXT_COLOR1=\r\n",
                     [](Settings& s) { s.text[0] = 0; }},
        SettingsCase{"ColourWithoutValueLeavesIt", "TEXT_COLOR1=", [](Settings&) {}},
        SettingsCase{"ColourTooLarge", "BACK_COLOR1=123456789ab",
                     [](Settings& s) { s.back[0] = 0xFFFFFFFF; }},
        SettingsCase{"ColourMinusOne", "BACK_COLOR2=-1",
                     [](Settings& s) { s.back[1] = 0xFFFFFFFF; }},
        SettingsCase{"LastLineWins", "BACK_COLOR5=1\nBACK_COLOR5=2\nBACK_COLOR5=",
                     [](Settings& s) { s.back[4] = 2; }},
        SettingsCase{"LowerCaseKeysMatchNothing",
                     "text_color1=0\nfadein_speed=3\noffset=24\nBack_Color1=0", [](Settings&) {}},
        SettingsCase{"ByteOrderMarkHidesFirstKey", "\xEF\xBB\xBFOFFSET=24\nFADEIN_SPEED=3",
                     [](Settings& s) { s.fade_in = 3; }},
        SettingsCase{"CommentedKeys", "#OFFSET=24\n  #FADEIN_SPEED=3", [](Settings&) {}},
        SettingsCase{"EmptyFile", "", [](Settings&) {}},
        SettingsCase{"EveryKey",
                     "#text colours, AABBGGRR in hexadecimal\n"
                     "TEXT_COLOR1 = ccffffff\nTEXT_COLOR2 = cc4040ff\nTEXT_COLOR3 = cc40ff40\n"
                     "TEXT_COLOR4 = ccff4040\nTEXT_COLOR5 = cc20202a\n#background colours\n"
                     "BACK_COLOR1 = 9a000000\nBACK_COLOR2 = 9a00003f\nBACK_COLOR3 = 9a003f00\n"
                     "BACK_COLOR4 = 9a3f0000\nBACK_COLOR5 = 9affffff\n"
                     "#fades: ticks of 102.4 ms, 1 to 30\nFADEIN_SPEED = 10\nFADEOUT_SPEED = 20\n"
                     "#pixel rows to move the overlay down, 0 to 209\nOFFSET = 24\n",
                     [](Settings& s) {
                         s.text = {0xccffffff, 0xcc4040ff, 0xcc40ff40, 0xccff4040, 0xcc20202a};
                         s.back = {0x9a000000, 0x9a00003f, 0x9a003f00, 0x9a3f0000, 0x9affffff};
                         s.fade_in = 10, s.fade_out = 20, s.y_offset = 24 * row;
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// The speed range checks run on every line, whichever key it holds, but only when a line is read.
TEST_F(SettingsTest, RangeChecksRunOnEveryLine) {
    overlay.fade_in_speed.store(40, relaxed);
    overlay.fade_out_speed.store(0, relaxed);
    Settings after_empty = load("#only a comment\n");
    EXPECT_EQ(after_empty.fade_in, 40u);
    EXPECT_EQ(after_empty.fade_out, 0u);
    Settings after_line = load("UNKNOWN=1\n");
    EXPECT_EQ(after_line.fade_in, 15u);
    EXPECT_EQ(after_line.fade_out, 15u);
}

TEST_F(SettingsTest, MissingFileKeepsDefaults) {
    load_settings();
    EXPECT_EQ(current(), Settings{});
    EXPECT_TRUE(sim::live_blocks().empty());
}

TEST_F(SettingsTest, RefusedBufferKeepsDefaults) {
    write("dayplate.ini", "OFFSET=24\n");
    sim::refuse_allocations_after(0);
    load_settings();
    EXPECT_EQ(current(), Settings{});
    EXPECT_TRUE(sim::live_blocks().empty());
}

} // namespace
