// The line reader: cleaning and splitting, the two buffer sources, and what a missing, empty or
// unreadable file, a refused buffer or an over-long path give.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "content/line_reader.h"
#include "tests/content/stick_test.h"

namespace {

using Lines = std::vector<std::string>;

Lines handled;
std::vector<sim::BlockInfo> blocks_while_handling;
int files_open_while_handling;

void record_line(char* line) {
    handled.emplace_back(line);
    blocks_while_handling = sim::live_blocks();
    files_open_while_handling = sim::open_file_count();
}

class LineReaderTest : public StickTest {
  protected:
    void SetUp() override {
        StickTest::SetUp();
        handled.clear();
        blocks_while_handling.clear();
        files_open_while_handling = -1;
    }
    Lines read(FileBuffer source = FileBuffer::message_block) {
        read_text_file("/dayplate/test.txt", source, record_line);
        EXPECT_TRUE(sim::live_blocks().empty());
        EXPECT_EQ(sim::open_file_count(), 0);
        return handled;
    }
};

struct CleaningCase {
    const char* name;
    std::string file;
    Lines lines;
};

class CleaningTest : public LineReaderTest, public ::testing::WithParamInterface<CleaningCase> {};

TEST_P(CleaningTest, HandsOverTheCleanedLines) {
    write("test.txt", GetParam().file);
    EXPECT_EQ(read(), GetParam().lines);
}

const std::string ideographic_space = "\xE3\x80\x80";

INSTANTIATE_TEST_SUITE_P(
    Cases, CleaningTest,
    ::testing::Values(
        CleaningCase{"IndentedKeyLosesEveryBlank",
                     "  TEXT_COLOR1 = bb ff ff ff\n",
                     {"TEXT_COLOR1=bbffffff"}},
        CleaningCase{"Comment", "#TEXT_COLOR1=00000000\nA=1\n", {"A=1"}},
        CleaningCase{
            "IndentedHashIsNoComment", "  #TEXT_COLOR1=00000000\n", {"#TEXT_COLOR1=00000000"}},
        CleaningCase{"TabsDropped", "\tA\t=\t1\t\n", {"A=1"}},
        CleaningCase{"BlankLinesGiveNoCall", "\n \t \nA\n\n\n", {"A"}},
        CleaningCase{"CarriageReturnStays", "A=1\r\nB=2\r\n", {"A=1\r", "B=2\r"}},
        CleaningCase{"LastLineWithoutLineFeed", "A\nB", {"A", "B"}},
        CleaningCase{"LastCommentWithoutLineFeed", "A\n#B", {"A"}},
        CleaningCase{"OnlyComments", "#a\n#b\n#c", {}}, CleaningCase{"EmptyFile", "", {}},
        CleaningCase{"IdeographicSpacesKept",
                     "A" + ideographic_space + "B\n",
                     {"A" + ideographic_space + "B"}},
        CleaningCase{"ByteOrderMarkStays", "\xEF\xBB\xBFOFFSET=24\n", {"\xEF\xBB\xBFOFFSET=24"}},
        CleaningCase{"NulEndsWhatTheHandlerSees", std::string("AB\0CD\nE\n", 8), {"AB", "E"}},
        CleaningCase{"NulFirstGivesNoCall", std::string("\0CD\nE\n", 6), {"E"}},
        CleaningCase{"HashAfterLineFeedOnly", "A#B\n#C\n", {"A#B"}},
        // A cleaned line keeps at most 127 bytes, cut before a character that would not fit.
        CleaningCase{"LongLineCut", std::string(200, 'A') + "\nB\n", {std::string(127, 'A'), "B"}},
        CleaningCase{"LongLineCutOnCharacter",
                     std::string(125, 'A') + "\xE3\x81\x82" + "Z\n",
                     {std::string(125, 'A')}},
        CleaningCase{"BlanksDoNotCountTowardTheLimit",
                     std::string(127, 'A') + std::string(50, ' ') + "\n",
                     {std::string(127, 'A')}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineReaderTest, SettingsBufferIsABufMemBlockOfTheFileSize) {
    write("test.txt", "A=1\n");
    EXPECT_EQ(read(FileBuffer::partition_block), Lines{"A=1"});
    ASSERT_EQ(blocks_while_handling.size(), 1u);
    EXPECT_EQ(blocks_while_handling[0].name, "buf_mem");
    EXPECT_EQ(blocks_while_handling[0].size, 4u);
    EXPECT_EQ(files_open_while_handling, 0); // closed before the first line
}

TEST_F(LineReaderTest, CountdownBufferIsAMemBlockWithItsHeader) {
    write("test.txt", "A=1\n");
    EXPECT_EQ(read(FileBuffer::message_block), Lines{"A=1"});
    ASSERT_EQ(blocks_while_handling.size(), 1u);
    EXPECT_EQ(blocks_while_handling[0].name, "mem");
    EXPECT_EQ(blocks_while_handling[0].size, 4u + alignof(MessageNode));
}

TEST_F(LineReaderTest, MissingFileGivesNoLines) {
    EXPECT_EQ(read(), Lines{});
    std::filesystem::remove_all(folder() / "seplugins" / "dayplate");
    EXPECT_EQ(read(), Lines{});
}

TEST_F(LineReaderTest, FolderInPlaceOfTheFileGivesNoLines) {
    std::filesystem::create_directory(folder() / "seplugins" / "dayplate" / "test.txt");
    EXPECT_EQ(read(), Lines{});
}

TEST_F(LineReaderTest, UnreadableFileGivesNoLines) {
    write("test.txt", "A=1\n");
    for (FileBuffer source : {FileBuffer::partition_block, FileBuffer::message_block}) {
        sim::make_unreadable("ms0:/seplugins/dayplate/test.txt");
        EXPECT_EQ(read(source), Lines{});
    }
}

TEST_F(LineReaderTest, RefusedBufferGivesNoLines) {
    write("test.txt", "A=1\n");
    for (FileBuffer source : {FileBuffer::partition_block, FileBuffer::message_block}) {
        sim::refuse_allocations_after(0);
        EXPECT_EQ(read(source), Lines{});
    }
}

// Only the bytes read are split; the end of them ends the last line.
TEST_F(LineReaderTest, ShortReadSplitsWhatWasRead) {
    write("test.txt", "A=1\nB=2\nC=3\n");
    sim::cap_reads("ms0:/seplugins/dayplate/test.txt", 6);
    EXPECT_EQ(read(), (Lines{"A=1", "B="}));
}

// A path of 127 characters is read; one more makes it a missing file, never a cut name.
TEST_F(LineReaderTest, PathLimit) {
    const std::string relative = "/dayplate/test.txt";
    const std::size_t room = path_buffer_bytes - 1 - relative.size() - std::string("ms0:/").size();
    for (std::size_t extra : {std::size_t{0}, std::size_t{1}}) {
        std::string name(room + extra, 'p');
        std::filesystem::create_directories(folder() / name / "dayplate");
        std::ofstream(folder() / name / "dayplate" / "test.txt") << "A\n";
        std::ofstream(folder() / name / "dayplate" / "test.tx") << "CUT\n"; // a cut path's file
        std::string base = "ms0:/" + name;
        std::strcpy(overlay.base_dir, base.c_str());
        handled.clear();
        EXPECT_EQ(read(), extra == 0 ? Lines{"A"} : Lines{}) << base.size();
    }
}

} // namespace
