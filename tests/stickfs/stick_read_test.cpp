// Bounded reads: what each kind of thing at a path gives, and that none of them waits or grows.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/installer/stick_fixture.h"
#include "tools/companion/stickfs/stick_read.h"

namespace {

using stickfs::ReadResult;
using namespace stick_fixture;

TEST(StickRead, ReadsOnlyARegularFileWithinItsLimit) {
    TempFolder temp("dayplate-stickfs");
    const fs::path t = temp.path();
    write(t / "small.txt", "[05]\n*hello\n");
    write(t / "big.txt", std::string(1001, 'x'));
    fs::create_directory(t / "folder");
    ASSERT_EQ(::mkfifo((t / "fifo").c_str(), 0644), 0);
    fs::create_symlink(t / "small.txt", t / "link.txt");
    struct Case {
        fs::path path;
        ReadResult::Kind kind;
        std::string why;
    } cases[] = {
        {t / "small.txt", ReadResult::Kind::ok, ""},
        {t / "link.txt", ReadResult::Kind::ok, ""},
        {t / "missing.txt", ReadResult::Kind::missing, "no such file"},
        {t / "folder", ReadResult::Kind::not_a_file, "a folder, not a file"},
        {t / "fifo", ReadResult::Kind::not_a_file, "a FIFO, not a file"},
        {"/dev/zero", ReadResult::Kind::not_a_file, "a device, not a file"},
        {t / "big.txt", ReadResult::Kind::too_large, "larger than 1000 bytes (1001 bytes): not read"},
    };
    for (const Case& c : cases) {
        const ReadResult r = stickfs::read_file(c.path, 1000);
        EXPECT_EQ(r.kind, c.kind) << c.path;
        EXPECT_EQ(r.why, c.why) << c.path;
        EXPECT_EQ(r.bytes, c.kind == ReadResult::Kind::ok ? "[05]\n*hello\n" : "") << c.path;
    }
}

TEST(StickRead, ADataFileThatIsNotAFileIsThereButUnreadableAndSaysWhy) {
    TempFolder temp("dayplate-stickfs");
    ASSERT_EQ(::mkfifo((temp.path() / "msg01.txt").c_str(), 0644), 0);
    const stickfs::DataFile f = stickfs::read_data_file(temp.path() / "msg01.txt");
    EXPECT_TRUE(f.present);
    EXPECT_FALSE(f.readable);
    EXPECT_EQ(f.problem, "a FIFO, not a file");
    EXPECT_FALSE(stickfs::read_data_file(temp.path() / "msg02.txt").present);
}

} // namespace
