// The store recorder: each store into the buffer's pages in order, with its line and the pixels
// written by then, a store of several pixels across a line and a page as one, the lines it
// covers in a buffer that is not page-aligned, and faults elsewhere left to crash.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <vector>

#include "platform/host/scanout_recorder.h"

namespace {

constexpr std::size_t page_bytes = 4096;
constexpr std::size_t line_pixels = 512;
constexpr std::size_t line_bytes = line_pixels * 4;
constexpr std::size_t pages = 4;
alignas(page_bytes) std::uint32_t buffer[pages * page_bytes / 4];

struct Stretch {
    int line;
    int pixels_done;
    bool operator==(const Stretch&) const = default;
};

std::vector<Stretch> recorded(const ScanoutRecorder& recorder) {
    std::vector<Stretch> out;
    for (const RowStretch& s : recorder.stretches())
        out.push_back({s.line, s.pixels_done});
    return out;
}

class ScanoutRecorderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!ScanoutRecorder::available())
            GTEST_SKIP() << "this host cannot record stores";
        for (std::uint32_t& pixel : buffer)
            pixel = 0;
    }
};

TEST_F(ScanoutRecorderTest, RecordsEachStoreInOrderWithItsLineAndThePixelsDone) {
    volatile std::uint32_t* pixel = buffer;
    ScanoutRecorder recorder(buffer, sizeof buffer, line_bytes);
    ASSERT_TRUE(recorder.recording());
    EXPECT_EQ(recorder.first_line_covered(), 0);
    EXPECT_EQ(recorder.end_line_covered(), 8);
    for (std::size_t column = 8; column < 12; ++column)
        pixel[3 * line_pixels + column] = 0xFF000000u;
    pixel[3 * line_pixels + 8] = 0xFF000000u; // the same value again: nothing written
    for (std::size_t column = 8; column < 10; ++column)
        pixel[4 * line_pixels + column] = 0xBB000000u;
    pixel[2 * line_pixels] = 1;
    recorder.stop();
    pixel[5 * line_pixels] = 1; // after the recording: not recorded, and the page is writable

    EXPECT_EQ(recorded(recorder),
              (std::vector<Stretch>{{3, 1}, {3, 2}, {3, 3}, {3, 4}, {4, 5}, {4, 6}, {2, 7}}));
    EXPECT_EQ(recorder.pixels(), 7);
    EXPECT_TRUE(recorder.complete());
    EXPECT_EQ(buffer[5 * line_pixels], 1u);
}

// One 16-byte store whose first two pixels end line 1 and page 0, the others start line 2 and
// page 1: one stretch per line, both with all four pixels done.
TEST_F(ScanoutRecorderTest, OneStoreOfSeveralPixelsAcrossALineAndAPageCountsThemAll) {
    using Four [[gnu::vector_size(16), gnu::aligned(4)]] = std::uint32_t;
    volatile Four* at = reinterpret_cast<volatile Four*>(buffer + 2 * line_pixels - 2);
    ScanoutRecorder recorder(buffer, sizeof buffer, line_bytes);
    ASSERT_TRUE(recorder.recording());
    *at = Four{1, 2, 3, 4};
    recorder.stop();
    EXPECT_EQ(recorded(recorder), (std::vector<Stretch>{{1, 4}, {2, 4}}));
    EXPECT_EQ(buffer[2 * line_pixels + 1], 4u);
}

// Lines count from the buffer's start; only lines wholly inside its whole pages are covered.
TEST_F(ScanoutRecorderTest, CoversTheLinesInsideTheBuffersWholePages) {
    std::uint32_t* start = buffer + 4; // 16 bytes into the first page
    volatile std::uint32_t* pixel = start;
    ScanoutRecorder recorder(start, sizeof buffer - 16, line_bytes);
    ASSERT_TRUE(recorder.recording());
    EXPECT_EQ(recorder.first_line_covered(), 2);
    EXPECT_EQ(recorder.end_line_covered(), 7);
    pixel[0] = 1; // in the first page, which stays writable and unrecorded
    pixel[3 * line_pixels + 7] = 1;
    recorder.stop();
    EXPECT_EQ(recorded(recorder), (std::vector<Stretch>{{3, 1}}));
}

TEST_F(ScanoutRecorderTest, ASecondRecorderWhileOneRunsRecordsNothing) {
    ScanoutRecorder first(buffer, sizeof buffer, line_bytes);
    ScanoutRecorder second(buffer, sizeof buffer, line_bytes);
    EXPECT_TRUE(first.recording());
    EXPECT_FALSE(second.recording());
    buffer[0] = 1;
    first.stop();
    EXPECT_EQ(first.pixels(), 1);
    EXPECT_EQ(second.pixels(), 0);
    EXPECT_TRUE(second.stretches().empty());
}

TEST_F(ScanoutRecorderTest, AFaultOutsideTheBufferStillStopsTheProgram) {
    void* elsewhere = mmap(nullptr, page_bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(elsewhere, MAP_FAILED);
    EXPECT_DEATH(
        {
            ScanoutRecorder recorder(buffer, sizeof buffer, line_bytes);
            *static_cast<volatile std::uint32_t*>(elsewhere) = 1;
        },
        "");
    munmap(elsewhere, page_bytes);
}

} // namespace
