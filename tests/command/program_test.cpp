// The simulator program as a user runs it: still pictures, raw buffers, scenario captures and
// the animation; the message list of a day; background pictures of every kind of PNG; and bad
// input named by file and line, exit 2.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/runtime/console_fixture.h"
#include "tools/companion/command/commands.h"
#include "tools/companion/preview/screen_image.h"

namespace {

namespace fs = std::filesystem;

const std::string example_stick = std::string(DAYPLATE_SOURCE_DIR) + "/examples/stick";

class SimProgram : public testing::Test {
  protected:
    SimProgram() : dir_(stick_.root()) {}
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    std::string write(const std::string& name, const std::string& content) const {
        std::ofstream(path(name)) << content;
        return path(name);
    }
    // Runs preview with these arguments; the exit status, stderr in `error`.
    int preview(CommandArgs args, std::string* error = nullptr) {
        args.insert(args.begin(), {"--stick", example_stick, "--at", "2026-12-24@18:00:00"});
        testing::internal::CaptureStderr();
        const int status = preview_command(args);
        const std::string err = testing::internal::GetCapturedStderr();
        if (error != nullptr)
            *error = err;
        return status;
    }
    Image png(const std::string& name) const {
        Image image;
        EXPECT_EQ(read_png(path(name), image), "");
        return image;
    }
    static std::uint32_t rgb(const Image& image, int x, int y) {
        const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
        return p[0] | p[1] << 8 | p[2] << 16;
    }

  private:
    StickFolder stick_; // a scratch folder
    std::string dir_;
};

TEST_F(SimProgram, StillPictureShowsNothingBeforeStartUpAndTheOverlayAfter) {
    ASSERT_EQ(preview({"--background", "#336699", "--for", "2", "--png", path("early.png")}), 0);
    ASSERT_EQ(preview({"--background", "#336699", "--png", path("first.png"), "--raw",
                       path("first.raw")}),
              0);
    const Image early = png("early.png");
    ASSERT_EQ(early.width, 480);
    ASSERT_EQ(early.height, 272);
    for (int y = 0; y < early.height; ++y)
        for (int x = 0; x < early.width; ++x)
            ASSERT_EQ(rgb(early, x, y), 0x996633u) << x << ", " << y;
    const Image first = png("first.png");
    EXPECT_NE(rgb(first, 10, 20), 0x996633u); // the frame
    EXPECT_EQ(rgb(first, 10, 19), 0x996633u); // above it
    EXPECT_EQ(fs::file_size(path("first.raw")), 512u * 272 * 4);

    std::ifstream raw(path("first.raw"), std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(raw)), {});
    const std::size_t at = (20 * 512 + 10) * 4; // little-endian words, alpha byte included
    EXPECT_EQ(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16,
              static_cast<int>(rgb(first, 10, 20)));
    EXPECT_EQ(bytes[at + 3], 0xCC); // the example settings' text alpha
}

TEST_F(SimProgram, ScenarioCapturesFollowThePadAndTheClock) {
    const std::string scenario = write("s.txt", "# steady, then hidden\n"
                                                "3.2 capture " +
                                                    path("cycling.png") +
                                                    "\n"
                                                    "3.5 hold CROSS+R\n"
                                                    "3.6 release\n"
                                                    "3.9 capture " +
                                                    path("steady.png") +
                                                    "\n"
                                                    "4.0 hold CROSS+R   # again: hidden\n"
                                                    "4.1 release\n"
                                                    "4.5 capture " +
                                                    path("hidden.png") + "\n");
    ASSERT_EQ(
        preview({"--background", "#336699", "--scenario", scenario, "--png", path("end.png")}), 0);
    EXPECT_NE(rgb(png("cycling.png"), 10, 20), 0x996633u);
    EXPECT_NE(rgb(png("steady.png"), 10, 20), 0x996633u);
    EXPECT_EQ(rgb(png("hidden.png"), 10, 20), 0x996633u);
}

TEST_F(SimProgram, AnimationIsAnAnimatedWebP) {
    ASSERT_EQ(preview({"--animate", path("a.webp"), "--from", "3", "--to", "4", "--fps", "10"}), 0);
    std::ifstream in(path("a.webp"), std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(data.size(), 12u);
    EXPECT_EQ(data.substr(0, 4), "RIFF");
    EXPECT_EQ(data.substr(8, 4), "WEBP");
    EXPECT_NE(data.find("ANIM"), std::string::npos);
    EXPECT_NE(data.find("ANMF"), std::string::npos);
}

TEST_F(SimProgram, MessagesPrintsTheDaysListAsStored) {
    testing::internal::CaptureStdout();
    const int status = messages_command({"--stick", example_stick, "--at", "2026-12-24"});
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0);
    EXPECT_EQ(out, "クリスマスイブ\n"
                   "プレゼントを つつむ\n"
                   "おしょうがつ まで 08日\n"
                   "Rui　Birthday まで 20日\n"
                   "きょうは クリスマスイブ です\n"
                   "クリスマス まで 01日\n"
                   "しごとおさめ まで 04日\n"
                   "おおみそか まで 07日\n");
}

TEST_F(SimProgram, FreeMemoryBoundsTheList) {
    // 1500 bytes hold the December file's buffer and a few nodes: the last two messages of the
    // day find no memory, as `check --free-memory 1500` reports.
    testing::internal::CaptureStdout();
    const int status = messages_command(
        {"--stick", example_stick, "--at", "2026-12-24", "--free-memory", "1500"});
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0);
    EXPECT_EQ(out, "クリスマスイブ\n"
                   "プレゼントを つつむ\n"
                   "おしょうがつ まで 08日\n"
                   "Rui　Birthday まで 20日\n"
                   "きょうは クリスマスイブ です\n"
                   "クリスマス まで 01日\n");
}

TEST_F(SimProgram, MessagesNamesADayFileInAnotherEncodingOnStderr) {
    // "[15]\n*Payday\n" as UTF-16, little-endian with its byte-order mark: the plugin loads
    // nothing from it, and the empty list is explained as check explains it.
    const std::string text = "[15]\n*Payday\n";
    std::string bytes = "\xFF\xFE";
    for (char c : text)
        bytes += std::string{c, '\0'};
    fs::create_directories(path("ms/seplugins/dayplate"));
    write("ms/seplugins/dayplate/msg05.txt", bytes);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = messages_command({"--stick", path("ms"), "--at", "2024-05-15"});
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, path("ms/seplugins/dayplate/msg05.txt") +
                       ": error: the file is UTF-16 (little-endian, with a byte-order mark), and "
                       "the plugin reads only UTF-8: every other byte of its text is a NUL to it, "
                       "so none of its entries shows; save the file as UTF-8 [utf16-file]\n");
}

TEST_F(SimProgram, MessagesNamesADayFileThatCannotBeReadAndExitsTwo) {
    fs::create_directories(path("ms/seplugins/dayplate/msg05.txt"));
    write("ms/seplugins/dayplate/msg_cd.txt", "[05/15]Trip\n");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = messages_command({"--stick", path("ms"), "--at", "2024-05-15"});
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_EQ(out, "きょうは Trip です\n");
    EXPECT_EQ(err, path("ms/seplugins/dayplate/msg05.txt") +
                       ": error: cannot be read: a folder, not a file [unreadable-file]\n");
}

TEST_F(SimProgram, TraceNamesEachChangeWithItsVirtualTime) {
    testing::internal::CaptureStdout();
    ASSERT_EQ(preview({"--trace", "--png", path("t.png")}), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("   3.00"), std::string::npos) << out; // within a frame of the delay's end
    EXPECT_NE(out.find(" ready 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" mode cycle\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" reload 2026-12-24 count 8\n"), std::string::npos) << out;
}

TEST_F(SimProgram, TraceStepsShowEveryTickOfTheFrameAndTheFades) {
    testing::internal::CaptureStdout();
    ASSERT_EQ(preview({"--trace", "--png", path("t.png")}), 0);
    const std::string plain = testing::internal::GetCapturedStdout();
    EXPECT_EQ(plain.find(" spinner "), std::string::npos) << plain;
    EXPECT_EQ(plain.find(" alpha "), std::string::npos) << plain;

    testing::internal::CaptureStdout();
    ASSERT_EQ(preview({"--trace-steps", "--for", "5", "--png", path("t.png")}), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" mode cycle\n"), std::string::npos) << out; // the plain trace's lines too
    EXPECT_NE(out.find(" text alpha "), std::string::npos) << out;
    EXPECT_NE(out.find(" back alpha "), std::string::npos) << out;
    // The frame turns once a tick: one step about every 102.4 ms from the first tick on.
    std::vector<double> turns;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" spinner ") != std::string::npos)
            turns.push_back(std::stod(line));
    ASSERT_GE(turns.size(), 15u) << out;
    for (std::size_t i = 1; i < turns.size(); ++i) {
        EXPECT_GE(turns[i] - turns[i - 1], 0.1024) << out;
        EXPECT_LT(turns[i] - turns[i - 1], 0.1034) << out;
    }
}

// 16-bit samples and what they read as: a colour is taken as linear light and brought to sRGB,
// an alpha is scaled to 8 bits.
struct Level {
    unsigned sample;
    std::uint8_t color;
    std::uint8_t alpha;
};
constexpr Level levels[] = {
    {0x0000, 0, 0},     {0x0100, 20, 1},    {0x0800, 53, 8},    {0x2000, 99, 32},
    {0x8000, 186, 128}, {0xC000, 224, 191}, {0xFFFF, 255, 255}, {0xABCD, 213, 171},
};
const Level& level(int i) {
    return levels[i % std::size(levels)];
}

constexpr png_color palette[20] = {
    {0, 0, 0},       {255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {255, 255, 0},
    {0, 255, 255},   {255, 0, 255},   {128, 64, 32},   {32, 64, 128},   {200, 100, 50},
    {10, 20, 30},    {40, 50, 60},    {70, 80, 90},    {100, 110, 120}, {130, 140, 150},
    {160, 170, 180}, {190, 200, 210}, {220, 230, 240}, {250, 5, 15},    {25, 35, 45},
};
// Fewer entries than the palette: the rest are opaque.
constexpr png_byte palette_alpha[12] = {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 255};

// A picture of each kind, 13 x 11 so that every Adam7 pass has pixels and some end part way:
// the samples of pixel (x, y) at the file's depth, and the RGBA it must read as.
struct PngCase {
    const char* name;
    int type; // PNG_COLOR_TYPE_...
    int depth;
    bool interlaced;
    std::array<unsigned, 4> (*samples)(int x, int y);
    std::array<std::uint8_t, 4> (*rgba)(int x, int y);
};
void PrintTo(const PngCase& c, std::ostream* out) {
    *out << c.name;
}
constexpr int case_width = 13;
constexpr int case_height = 11;

void append_to(png_structp png, png_bytep data, std::size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), size);
}
void flush_nothing(png_structp) {}

// The case's picture as libpng writes it.
std::string png_file(const PngCase& c) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, append_to, flush_nothing);
    png_set_IHDR(png, info, case_width, case_height, c.depth, c.type,
                 c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (c.type == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette, static_cast<int>(std::size(palette)));
        png_set_tRNS(png, info, palette_alpha, static_cast<int>(std::size(palette_alpha)), nullptr);
    }
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    const int bytes = c.depth / 8;
    std::vector<png_byte> pixels(std::size_t{case_width} * case_height * channels * bytes);
    std::vector<png_bytep> rows;
    for (int y = 0; y < case_height; ++y) {
        png_byte* row = &pixels[std::size_t{case_width} * y * channels * bytes];
        rows.push_back(row);
        for (int x = 0; x < case_width; ++x)
            for (int k = 0; k < channels; ++k) {
                const unsigned v = c.samples(x, y)[k];
                png_byte* at = row + (x * channels + k) * bytes;
                if (bytes == 2)
                    at[0] = static_cast<png_byte>(v >> 8);
                at[bytes - 1] = static_cast<png_byte>(v);
            }
    }
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::array<unsigned, 4> deep_samples(int x, int y) {
    return {level(x + y).sample, level(x + 2 * y + 3).sample, level(3 * x + y + 5).sample,
            level(x * y).sample};
}
std::array<std::uint8_t, 4> deep_rgb(int x, int y) {
    return {level(x + y).color, level(x + 2 * y + 3).color, level(3 * x + y + 5).color, 255};
}
std::array<std::uint8_t, 4> deep_rgba(int x, int y) {
    return {level(x + y).color, level(x + 2 * y + 3).color, level(3 * x + y + 5).color,
            level(x * y).alpha};
}
int palette_index(int x, int y) {
    return (x + 3 * y) % static_cast<int>(std::size(palette));
}

class PngReading : public SimProgram, public testing::WithParamInterface<PngCase> {};

TEST_P(PngReading, ReadsThePicturesPixels) {
    const PngCase& c = GetParam();
    Image image;
    ASSERT_EQ(read_png(write("picture.png", png_file(c)), image), "");
    ASSERT_EQ(image.width, case_width);
    ASSERT_EQ(image.height, case_height);
    for (int y = 0; y < case_height; ++y)
        for (int x = 0; x < case_width; ++x) {
            const std::uint8_t* p = &image.rgba[(std::size_t{case_width} * y + x) * 4];
            const std::array<std::uint8_t, 4> read{p[0], p[1], p[2], p[3]};
            ASSERT_EQ(read, c.rgba(x, y)) << "pixel (" << x << ", " << y << ")";
        }
}

INSTANTIATE_TEST_SUITE_P(
    SimProgram, PngReading,
    testing::Values(
        PngCase{"interlaced_16_bit_rgb", PNG_COLOR_TYPE_RGB, 16, true, deep_samples, deep_rgb},
        PngCase{"interlaced_16_bit_rgba", PNG_COLOR_TYPE_RGB_ALPHA, 16, true, deep_samples,
                deep_rgba},
        PngCase{"plain_16_bit_rgba", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, deep_samples, deep_rgba},
        PngCase{"interlaced_8_bit_rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, true,
                [](int x, int y) {
                    return std::array<unsigned, 4>{unsigned(x * 19), unsigned(y * 23),
                                                   unsigned((x ^ y) * 7), unsigned(255 - x * y)};
                },
                [](int x, int y) {
                    return std::array<std::uint8_t, 4>{std::uint8_t(x * 19), std::uint8_t(y * 23),
                                                       std::uint8_t((x ^ y) * 7),
                                                       std::uint8_t(255 - x * y)};
                }},
        PngCase{"palette_with_trns", PNG_COLOR_TYPE_PALETTE, 8, false,
                [](int x, int y) { return std::array<unsigned, 4>{unsigned(palette_index(x, y))}; },
                [](int x, int y) {
                    const int i = palette_index(x, y);
                    const png_color& e = palette[i];
                    return std::array<std::uint8_t, 4>{
                        e.red, e.green, e.blue,
                        i < static_cast<int>(std::size(palette_alpha)) ? palette_alpha[i]
                                                                       : std::uint8_t{255}};
                }},
        PngCase{"grey_with_alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false,
                [](int x, int y) {
                    return std::array<unsigned, 4>{unsigned(x * 19 + y), unsigned(y * 23)};
                },
                [](int x, int y) {
                    const auto grey = std::uint8_t(x * 19 + y);
                    return std::array<std::uint8_t, 4>{grey, grey, grey, std::uint8_t(y * 23)};
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimProgram, ADamagedBackgroundPngIsNamedAndNothingIsWritten) {
    const std::string whole =
        png_file({"", PNG_COLOR_TYPE_RGB_ALPHA, 16, true, deep_samples, deep_rgba});
    std::string altered = whole;
    const std::size_t data = altered.find("IDAT") + 8;
    altered[data] = static_cast<char>(altered[data] ^ 0xFF);
    const std::pair<const char*, std::string> damaged[] = {
        {"cut-half-way.png", whole.substr(0, whole.size() / 2)},
        {"cut-in-header.png", whole.substr(0, 20)},
        {"altered-data.png", altered},
    };
    for (const auto& [name, bytes] : damaged) {
        std::string error;
        EXPECT_EQ(preview({"--background", write(name, bytes), "--png", path("out.png")}, &error),
                  2);
        EXPECT_NE(error.find(path(name) + ": cannot read PNG: "), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(path("out.png"))) << name;
    }
}

// A small picture whose header claims 800 million pixels (its checksum made to match): refused
// on its size, before anything is allocated for it.
TEST_F(SimProgram, ABackgroundPngClaimingAHugePictureIsRefusedOnItsSize) {
    std::string bytes = png_file({"", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, deep_samples, deep_rgba});
    const auto put_32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
    };
    put_32(16, 40000); // IHDR's width and height, after the signature, length and type
    put_32(20, 20000);
    put_32(29, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17)));
    std::string error;
    EXPECT_EQ(preview({"--background", write("huge.png", bytes), "--png", path("out.png")}, &error),
              2);
    EXPECT_NE(error.find(path("huge.png") + ": cannot read PNG: 40000 x 20000 pixels is more "
                         "than the preview reads (at most 16777216 pixels)"),
              std::string::npos)
        << error;
    EXPECT_FALSE(fs::exists(path("out.png")));
}

struct BadScenario {
    const char* name;
    const char* text;
    const char* message; // after "FILE:LINE: "
};

class BadScenarioFile : public SimProgram, public testing::WithParamInterface<BadScenario> {};

TEST_P(BadScenarioFile, IsNamedByFileAndLine) {
    const std::string file = write("bad.txt", GetParam().text);
    std::string error;
    EXPECT_EQ(preview({"--scenario", file}, &error), 2);
    EXPECT_NE(error.find(file + ":" + GetParam().message), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(path("preview.png")));
}

INSTANTIATE_TEST_SUITE_P(
    SimProgram, BadScenarioFile,
    testing::Values(
        BadScenario{"unknown_button", "1 hold CROSS+Q\n", "1: unknown button in \"CROSS+Q\""},
        BadScenario{"no_time", "# a comment\nhold R\n", "2: a step starts with its time"},
        BadScenario{"time_goes_back", "3 release\n2.5 release\n", "2: time goes back"},
        BadScenario{"unknown_step", "1 jump\n", "1: unknown step \"jump\""},
        BadScenario{"stick_out_of_range", "1 stick 256 0\n", "1: stick position"},
        BadScenario{"no_such_date", "1 clock 2026-02-29 00:00:00\n", "1: clock wants"},
        BadScenario{"missing_argument", "1 capture\n", "1: capture takes 1 argument"},
        BadScenario{"extra_argument", "1 release now\n", "1: release takes 0 arguments"},
        BadScenario{"time_alone", "\n\n1.5\n", "3: a time needs a step"},
        BadScenario{"too_many_decimals", "1.0000001 release\n", "1: a step starts with its time"},
        BadScenario{"bad_power_flags", "1 power 0xZZ\n", "1: power flags"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadUsage {
    const char* name;
    CommandArgs args;
    const char* message;
};

// A FIFO with no writer: reading it would wait for ever.
std::string fifo() {
    struct Fifo {
        std::string path = (fs::temp_directory_path() /
                            ("dayplate-sim-fifo-" + std::to_string(::getpid()))).string();
        Fifo() { ::mkfifo(path.c_str(), 0600); }
        ~Fifo() { ::unlink(path.c_str()); }
    };
    static const Fifo made;
    return made.path;
}

class BadOption : public SimProgram, public testing::WithParamInterface<BadUsage> {};

TEST_P(BadOption, ExitsWithUsageError) {
    std::string error;
    testing::internal::CaptureStderr();
    EXPECT_EQ(preview_command(GetParam().args), 2);
    error = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    SimProgram, BadOption,
    testing::Values(BadUsage{"unknown_option", {"--colour"}, "unknown option \"--colour\""},
                    BadUsage{"missing_value", {"--png"}, "--png needs a value"},
                    BadUsage{"bad_date", {"--at", "2026-13-01"}, "--at wants"},
                    BadUsage{"bad_seconds", {"--for", "soon"}, "--for wants seconds"},
                    BadUsage{"bad_fps", {"--fps", "0"}, "--fps wants"},
                    BadUsage{"span_backwards",
                             {"--animate", "x.webp", "--from", "5", "--to", "4"},
                             "--to must come after --from"},
                    BadUsage{"no_stick", {"--stick", "/nonexistent/stick"}, "no such folder"},
                    BadUsage{"bad_free_memory", {"--free-memory", "1e6"}, "--free-memory wants"},
                    BadUsage{"stick_is_a_file",
                             {"--stick", example_stick + "/seplugins/dayplate/msg_cd.txt"},
                             "msg_cd.txt: not a folder (the memory stick is a folder)"},
                    BadUsage{"no_scenario",
                             {"--scenario", "/nonexistent/s.txt"},
                             "/nonexistent/s.txt: cannot open"},
                    BadUsage{"bad_background",
                             {"--stick", example_stick, "--background", "/nonexistent/b.png"},
                             "/nonexistent/b.png: cannot read PNG"},
                    BadUsage{"scenario_fifo", {"--scenario", fifo()}, "a FIFO, not a file"},
                    BadUsage{"scenario_zero", {"--scenario", "/dev/zero"},
                             "/dev/zero: a device, not a file"},
                    BadUsage{"background_fifo", {"--stick", example_stick, "--background", fifo()},
                             "cannot read PNG: a FIFO, not a file"},
                    BadUsage{"background_zero",
                             {"--stick", example_stick, "--background", "/dev/zero"},
                             "/dev/zero: cannot read PNG: a device, not a file"},
                    // Outputs are checked as inputs are: opening a FIFO to write would wait.
                    BadUsage{"png_fifo", {"--stick", example_stick, "--png", fifo()},
                             "a FIFO, not a file: nothing is written there"},
                    BadUsage{"raw_fifo", {"--stick", example_stick, "--raw", fifo()},
                             "a FIFO, not a file: nothing is written there"},
                    BadUsage{"animation_fifo", {"--stick", example_stick, "--animate", fifo()},
                             "a FIFO, not a file: nothing is written there"},
                    BadUsage{"raw_device", {"--stick", example_stick, "--raw", "/dev/null"},
                             "/dev/null: a device, not a file"},
                    BadUsage{"png_folder",
                             {"--stick", example_stick, "--png", fs::temp_directory_path()},
                             "a folder, not a file"},
                    BadUsage{"for_past_an_hour", {"--stick", example_stick, "--for", "999999999"},
                             "--for: the run would cover 999999999 s of console time; one run "
                             "covers at most 3600 s"},
                    BadUsage{"animation_past_an_hour",
                             {"--stick", example_stick, "--animate", "x.webp", "--from", "3599",
                              "--to", "3601"},
                             "one run covers at most 3600 s"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
