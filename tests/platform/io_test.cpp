// File services on the memory-stick folder: opening, confinement, seeking, reading, faults.
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/io.h"
#include "tests/platform/sim_fixture.h"

namespace {

constexpr int read_only = 1;
constexpr int not_found = static_cast<int>(0x80010002);

class FileTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        write_stick_file("dayplate/msg01.txt", "hello, memory stick");
        std::ofstream(root_ / "secret.txt") << "outside";
    }
};

TEST_F(FileTest, ReadsAWholeFileSizedBySeeking) {
    SceUID fd = sceIoOpen("ms0:/dayplate/msg01.txt", read_only, 0777);
    ASSERT_GT(fd, 0);
    std::int64_t size = sceIoLseek(fd, 0, 2);
    EXPECT_EQ(size, 19);
    EXPECT_EQ(sceIoLseek(fd, 0, 0), 0);
    char text[64] = {};
    EXPECT_EQ(sceIoRead(fd, text, sizeof text), 19);
    EXPECT_STREQ(text, "hello, memory stick");
    EXPECT_EQ(sceIoRead(fd, text, sizeof text), 0) << "at the end";
    EXPECT_EQ(sceIoLseek(fd, -5, 2), 14);
    EXPECT_EQ(sceIoLseek(fd, 2, 1), 16);
    EXPECT_EQ(sceIoRead(fd, text, 2), 2);
    EXPECT_EQ(std::string(text, 2), "ic");
    EXPECT_LT(sceIoLseek(fd, -1, 0), 0) << "before the start";
    EXPECT_LT(sceIoLseek(fd, 0, 3), 0) << "unknown whence";
    EXPECT_EQ(sim::open_file_count(), 1);
    EXPECT_EQ(sceIoClose(fd), 0);
    EXPECT_EQ(sim::open_file_count(), 0);
}

TEST_F(FileTest, SeeksIn64Bits) {
    SceUID fd = sceIoOpen("ms0:/dayplate/msg01.txt", read_only, 0777);
    std::int64_t far = std::int64_t{5} << 32;
    EXPECT_EQ(sceIoLseek(fd, far, 0), far);
    char byte;
    EXPECT_EQ(sceIoRead(fd, &byte, 1), 0);
    sceIoClose(fd);
}

TEST_F(FileTest, ClosedAndUnknownDescriptorsAreRefused) {
    SceUID fd = sceIoOpen("ms0:/dayplate/msg01.txt", read_only, 0777);
    ASSERT_EQ(sceIoClose(fd), 0);
    char byte;
    EXPECT_LT(sceIoRead(fd, &byte, 1), 0);
    EXPECT_LT(sceIoLseek(fd, 0, 0), 0);
    EXPECT_LT(sceIoClose(fd), 0);
    EXPECT_LT(sceIoRead(-1, &byte, 1), 0);
}

struct PathCase {
    const char* why;
    const char* path;
};

class RefusedPathTest : public FileTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(RefusedPathTest, OpenFailsWithoutReachingOutside) {
    std::filesystem::create_symlink(root_ / "secret.txt", root_ / "stick" / "link.txt");
    std::filesystem::create_directory_symlink(root_, root_ / "stick" / "up");
    SceUID fd = sceIoOpen(GetParam().path, read_only, 0777);
    EXPECT_LT(fd, 0) << GetParam().why;
    if (fd >= 0)
        sceIoClose(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RefusedPathTest,
    ::testing::Values(PathCase{"missing file", "ms0:/dayplate/msg02.txt"},
                      PathCase{"dot-dot out of the stick", "ms0:/../secret.txt"},
                      PathCase{"dot-dot inside the path", "ms0:/dayplate/../../secret.txt"},
                      PathCase{"symlink to a file outside", "ms0:/link.txt"},
                      PathCase{"symlinked folder outside", "ms0:/up/secret.txt"},
                      PathCase{"host absolute path", "/etc/passwd"},
                      PathCase{"other device", "host0:/secret.txt"},
                      PathCase{"flash device", "flash0:/dayplate/msg01.txt"},
                      PathCase{"the stick itself", "ms0:/"}, PathCase{"a folder", "ms0:/dayplate"},
                      PathCase{"empty path", ""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(FileTest, MissingFileGivesTheConsolesError) {
    EXPECT_EQ(sceIoOpen("ms0:/dayplate/none.txt", read_only, 0777), not_found);
    EXPECT_EQ(sceIoOpen("ms0:/nofolder/none.txt", read_only, 0777), not_found);
}

TEST_F(FileTest, SymlinkInsideTheStickIsFollowed) {
    std::filesystem::create_symlink(root_ / "stick" / "dayplate" / "msg01.txt",
                                    root_ / "stick" / "alias.txt");
    SceUID fd = sceIoOpen("ms0://alias.txt", read_only, 0777);
    ASSERT_GT(fd, 0);
    EXPECT_EQ(sceIoLseek(fd, 0, 2), 19);
    sceIoClose(fd);
}

TEST_F(FileTest, NamesMatchRegardlessOfCase) {
    write_stick_file("SEPLUGINS/DayPlate/MSG_CD.TXT", "12345");
    SceUID fd = sceIoOpen("ms0:/seplugins/dayplate/msg_cd.txt", read_only, 0777);
    ASSERT_GT(fd, 0);
    EXPECT_EQ(sceIoLseek(fd, 0, 2), 5);
    sceIoClose(fd);
    sim::make_unreadable("ms0:/SEPLUGINS/dayplate/msg_cd.TXT");
    fd = sceIoOpen("ms0:/Seplugins/DAYPLATE/Msg_Cd.txt", read_only, 0777);
    char text[8];
    EXPECT_LT(sceIoRead(fd, text, sizeof text), 0) << "faults follow the file, not the spelling";
    sceIoClose(fd);
}

std::string read_all(const char* path) {
    SceUID fd = sceIoOpen(path, read_only, 0777);
    if (fd < 0)
        return "(error)";
    char text[64] = {};
    int got = sceIoRead(fd, text, sizeof text - 1);
    sceIoClose(fd);
    return std::string(text, got > 0 ? got : 0);
}

TEST_F(FileTest, NamesDifferingOnlyInCaseResolveTheSameWayEveryTime) {
    write_stick_file("Msg.txt", "upper");
    write_stick_file("msg.txt", "lower");
    EXPECT_EQ(read_all("ms0:/msg.txt"), "lower") << "the exact name wins";
    EXPECT_EQ(read_all("ms0:/Msg.txt"), "upper") << "the exact name wins";
    EXPECT_EQ(read_all("ms0:/MSG.TXT"), "upper") << "otherwise the first in byte order";
}

TEST_F(FileTest, WriteFlagsAreRefused) {
    for (int flags : {2, 3, 1 | 0x0200, 1 | 0x0100}) // write, read-write, create, append
        EXPECT_LT(sceIoOpen("ms0:/dayplate/msg01.txt", flags, 0777), 0) << flags;
    EXPECT_EQ(sim::open_file_count(), 0);
}

TEST_F(FileTest, UnreadableFileOpensButFailsToRead) {
    sim::make_unreadable("ms0:/dayplate/msg01.txt");
    SceUID fd = sceIoOpen("ms0:/dayplate/msg01.txt", read_only, 0777);
    ASSERT_GT(fd, 0);
    EXPECT_EQ(sceIoLseek(fd, 0, 2), 19);
    sceIoLseek(fd, 0, 0);
    char text[64];
    EXPECT_LT(sceIoRead(fd, text, sizeof text), 0);
    sceIoClose(fd);
}

TEST_F(FileTest, CappedReadIsShort) {
    sim::cap_reads("dayplate/msg01.txt", 5);
    SceUID fd = sceIoOpen("ms0:/dayplate/msg01.txt", read_only, 0777);
    char text[64] = {};
    EXPECT_EQ(sceIoRead(fd, text, sizeof text), 5);
    EXPECT_STREQ(text, "hello");
    sceIoClose(fd);
}

TEST_F(FileTest, ResetClosesFilesAndLiftsFaults) {
    sim::make_unreadable("dayplate/msg01.txt");
    ASSERT_GT(sceIoOpen("ms0:/dayplate/msg01.txt", read_only, 0777), 0);
    sim::reset(config_);
    EXPECT_EQ(sim::open_file_count(), 0);
    SceUID fd = sceIoOpen("ms0:/dayplate/msg01.txt", read_only, 0777);
    char text[4];
    EXPECT_EQ(sceIoRead(fd, text, sizeof text), 4);
    sceIoClose(fd);
}

} // namespace
