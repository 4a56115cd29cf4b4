// The journal as outside input: a stick can be handed over with any journal on it. One this
// program did not write is refused whole, by name, and nothing on or off the stick is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/installer/stick_fixture.h"
#include "tools/companion/stickfs/change.h"
#include "tools/companion/stickfs/journal.h"

namespace {

using namespace stick_fixture;
using stickfs::Change;

constexpr const char* head = "dayplate change 1\n";
constexpr const char* new_msg05 = "seplugins/dayplate/.msg05.txt.dayplate-tmp-new-1-1-abcdefgh";

// A folder holding the stick and, beside it, files that are not the stick's.
struct World {
    TempFolder temp{"dayplate-journal"};
    fs::path stick = temp.path() / "STICK";
    fs::path off = temp.path() / "OFF";

    World() {
        write(off / "victim" / "f", "keep");
        write(off / "dayplate" / "msg01.txt", "not the stick's");
        write(off / "dayplate" / ".msg01.txt.dayplate-tmp-new-1-1-abcdefgh", "planted");
        write(stick / "PSP" / "GAME" / "save.dat", "a save");
        write(stick / "seplugins" / "dayplate" / "msg05.txt", "[05]\n*mine\n");
        write(stick / new_msg05, "planted new May");
        write(stick / "seplugins" / "vsh.txt", "ms0:/seplugins/a.prx 1\r\n");
        fs::create_directory_symlink(off, stick / "seplugins" / "away");
    }
};

struct Hostile {
    const char* name;
    std::string journal; // "" with link set: the journal is a link
    bool link = false;
    std::string said;    // part of the refusal, beside "not a journal this program wrote"
};

TEST(Journal, AJournalThisProgramDidNotWriteIsRefusedWholeAndTouchesNothing) {
    const std::vector<Hostile> cases = {
        {"the report's: a temporary out of the stick", std::string(head) +
             "file\tseplugins/zz\t../OFF/victim\t\n", false, "seplugins/zz"},
        {"a target out of the stick", std::string(head) +
             "file\t../OFF/victim/f\tseplugins/.f.dayplate-tmp-new-1-1-abcdefgh\t\nready\n", false,
         "../OFF/victim/f"},
        {"an absolute target", std::string(head) + "file\t/tmp/dayplate/msg05.txt\t" + new_msg05 +
             "\t\nready\n", false, "/tmp/dayplate/msg05.txt"},
        {"a user's file moved over a month", std::string(head) +
             "file\tseplugins/dayplate/msg05.txt\tPSP/GAME/save.dat\t\nready\n", false,
         "PSP/GAME/save.dat"},
        {"a user's folder as a tree, taken back", std::string(head) +
             "tree\tPSP\t.PSP.dayplate-tmp-new-1-1-abcdefgh\t\nready\nundo\n", false, "PSP"},
        {"a user's folder as a folder the change made", std::string(head) + "folder\tPSP/GAME\n" +
             "file\tseplugins/dayplate/msg05.txt\t" + new_msg05 + "\t\nready\nundo\n", false,
         "PSP/GAME"},
        {"a folder climbing out", std::string(head) + "folder\tseplugins/../../OFF\n", false,
         "seplugins/../../OFF"},
        {"another program's file", std::string(head) +
             "file\tseplugins/other.prx\tseplugins/.other.prx.dayplate-tmp-new-1-1-abcdefgh\t\n", false,
         "seplugins/other.prx"},
        {"a data file outside a data folder", std::string(head) +
             "file\tPSP/GAME/msg05.txt\tPSP/GAME/.msg05.txt.dayplate-tmp-new-1-1-abcdefgh\t\n", false,
         "PSP/GAME/msg05.txt"},
        {"another target's temporary", std::string(head) +
             "file\tseplugins/dayplate/msg06.txt\t" + new_msg05 + "\t\nready\n", false, new_msg05},
        {"a backup that is the user's", std::string(head) + "file\tseplugins/dayplate/msg05.txt\t" +
             new_msg05 + "\tPSP/GAME/save.dat\nready\nundo\n", false, "PSP/GAME/save.dat"},
        {"a dot part", std::string(head) + "file\tseplugins/./dayplate/msg05.txt\t" + new_msg05 +
             "\t\nready\n", false, "seplugins/./dayplate/msg05.txt"},
        {"through a link off the stick", std::string(head) +
             "file\tseplugins/away/dayplate/msg01.txt\t"
             "seplugins/away/dayplate/.msg01.txt.dayplate-tmp-new-1-1-abcdefgh\t\nready\n", false,
         "symbolic link"},
        {"a line of no kind", std::string(head) + "delete\tPSP\n", false, "line 2"},
        {"random bytes", std::string("\x8f\x00\xff\x13 journal\n\x01", 13), false, "first line"},
        {"NUL bytes", std::string(64, '\0'), false, "first line"},
        {"the head cut", "dayplate change 1", false, "first line"},
        {"a link", "", true, "symbolic link"},
    };
    for (const Hostile& c : cases) {
        World w;
        if (c.link) {
            write(w.off / "journal", std::string(head) + "ready\n");
            fs::create_symlink(w.off / "journal", w.stick / stickfs::journal_name);
        } else {
            write(w.stick / stickfs::journal_name, c.journal);
        }
        const std::string before = snapshot(w.temp.path());
        std::string why;
        auto change = Change::begin(w.stick, why);
        EXPECT_FALSE(change) << c.name;
        EXPECT_NE(why.find("not a journal this program wrote, so nothing was changed"), std::string::npos)
            << c.name << ": " << why;
        EXPECT_NE(why.find("delete it"), std::string::npos) << c.name << ": " << why;
        EXPECT_NE(why.find(c.said), std::string::npos) << c.name << ": " << why;
        EXPECT_EQ(snapshot(w.temp.path()), before) << c.name;
    }
}

// A ready journal is finished only over targets still as the change planned; an edit made
// since is kept and the change's copy set aside, said by name.
TEST(Journal, AFinishedChangeNeverOverwritesAnEditMadeSinceItWasPlanned) {
    const std::string backup = "seplugins/dayplate/.msg05.txt.dayplate-tmp-backup-1-2-abcdefgh";
    const struct {
        const char* name;
        const char* backup_bytes; // nullptr: the change planned a new file (no backup)
        const char* msg05;        // nullptr: no msg05.txt now
        bool finished;            // the change's copy is in place
    } cases[] = {
        {"as planned", "[05]\n*mine\n", "[05]\n*mine\n", true},
        {"edited since", "[05]\n*mine\n", "[05]\n*mine, edited by hand\n", false},
        {"new file as planned", nullptr, nullptr, true},
        {"made by the user since", nullptr, "[05]\n*made by hand\n", false},
    };
    for (const auto& c : cases) {
        World w;
        const fs::path msg05 = w.stick / "seplugins" / "dayplate" / "msg05.txt";
        fs::remove(msg05);
        if (c.msg05)
            write(msg05, c.msg05);
        if (c.backup_bytes)
            write(w.stick / backup, c.backup_bytes);
        write(w.stick / stickfs::journal_name,
              std::string(head) + "file\tseplugins/dayplate/msg05.txt\t" + new_msg05 + "\t" +
                  (c.backup_bytes ? backup : "") + "\nready\n");
        std::string why;
        auto change = Change::begin(w.stick, why);
        ASSERT_TRUE(change) << c.name << ": " << why;
        std::string notes;
        for (const std::string& n : change->notes())
            notes += n + "\n";
        EXPECT_NE(notes.find("finished the change an interrupted run left"), std::string::npos) << notes;
        EXPECT_FALSE(fs::exists(w.stick / stickfs::journal_name));
        EXPECT_FALSE(fs::exists(w.stick / new_msg05)) << c.name;
        EXPECT_FALSE(fs::exists(w.stick / backup)) << c.name;
        const fs::path aside = msg05.string() + ".dayplate-unused";
        if (c.finished) {
            EXPECT_EQ(read(msg05), "planted new May") << c.name;
            EXPECT_FALSE(fs::exists(aside)) << c.name;
            continue;
        }
        EXPECT_EQ(read(msg05), c.msg05) << c.name;
        EXPECT_EQ(read(aside), "planted new May") << c.name;
        EXPECT_NE(notes.find("seplugins/dayplate/msg05.txt: changed since the interrupted run planned "
                             "to replace it: kept as it is; the change's copy is set aside as "
                             "msg05.txt.dayplate-unused"),
                  std::string::npos)
            << c.name << ": " << notes;
    }
}

// Taking back a journal read from the stick deletes nothing it names: a folder it says the
// change moved in goes aside, whole.
TEST(Journal, TakingBackAJournalFromTheStickSetsAsideWhatItWouldDelete) {
    World w;
    write(w.stick / stickfs::journal_name,
          std::string(head) +
              "tree\tseplugins/dayplate\tseplugins/.dayplate.dayplate-tmp-new-1-3-abcdefgh\t\nready\nundo\n");
    std::string why;
    auto change = Change::begin(w.stick, why);
    ASSERT_TRUE(change) << why;
    EXPECT_FALSE(fs::exists(w.stick / "seplugins" / "dayplate"));
    EXPECT_EQ(read(w.stick / "seplugins" / "dayplate.dayplate-unused" / "msg05.txt"), "[05]\n*mine\n");
}

// An empty journal is what a run stopped between creating its journal and writing it leaves (the
// web page makes a file before it writes it): nothing was written before it, so it goes, said.
TEST(Journal, AnEmptyJournalHoldsNoChangeAndIsRemovedAlone) {
    World w;
    write(w.stick / stickfs::journal_name, "");
    const std::string before = snapshot(w.temp.path());
    std::string error;
    const std::optional<stickfs::Journal> j = stickfs::read_journal(w.stick, error);
    ASSERT_TRUE(j) << error;
    EXPECT_NE(stickfs::pending_words(w.stick, *j).find("an empty journal"), std::string::npos);
    std::string why;
    auto change = Change::begin(w.stick, why);
    ASSERT_TRUE(change) << why;
    ASSERT_EQ(change->notes().size(), 1u);
    EXPECT_NE(change->notes()[0].find("dayplate.journal: removed an empty journal"), std::string::npos)
        << change->notes()[0];
    change.reset();
    write(w.stick / stickfs::journal_name, "");
    EXPECT_EQ(snapshot(w.temp.path()), before) << "only the journal went";
}

// The web page puts a file in place by writing it, and removes the new copies only when every
// target holds its own: a target equal to its new copy is the change's, so finishing leaves it
// and taking back gives back the old bytes, and neither takes it for an edit to set aside.
TEST(Journal, APageChangeStoppedWhilePuttingFilesInPlaceIsSettledWhole) {
    const std::string backup = "seplugins/dayplate/.msg05.txt.dayplate-tmp-backup-7-1-abcdefgh";
    const std::string new_cd = "seplugins/dayplate/.msg_cd.txt.dayplate-tmp-new-7-2-abcdefgh";
    const struct {
        const char* name;
        bool undo;
        bool msg05_copied, cd_copied; // the target already written with its new copy's bytes
        const char* pending;          // what doctor, check and agenda say meanwhile
    } cases[] = {
        {"finish, one put in place", false, true, false,
         "finishes it. Until then the console reads the change's new seplugins/dayplate/msg05.txt, and "
         "seplugins/dayplate/msg_cd.txt as they were"},
        {"finish, both put in place", false, true, true, "finishes it"},
        {"finish, none put in place", false, false, false, "finishes it"},
        {"take back, one put in place", true, true, false, "takes it back"},
        {"take back, both put in place", true, true, true, "takes it back"},
    };
    for (const auto& c : cases) {
        World w;
        const fs::path data = w.stick / "seplugins" / "dayplate";
        write(w.stick / backup, "[05]\n*mine\n");
        write(w.stick / new_cd, "[12/25]new countdown\n");
        if (c.msg05_copied)
            write(data / "msg05.txt", "planted new May");
        if (c.cd_copied)
            write(data / "msg_cd.txt", "[12/25]new countdown\n");
        std::string error;
        write(w.stick / stickfs::journal_name,
              std::string(head) + "file\tseplugins/dayplate/msg05.txt\t" + new_msg05 + "\t" + backup +
                  "\nfile\tseplugins/dayplate/msg_cd.txt\t" + new_cd + "\t\nready\n" + (c.undo ? "undo\n" : ""));
        const std::optional<stickfs::Journal> read_back = stickfs::read_journal(w.stick, error);
        ASSERT_TRUE(read_back) << c.name << ": " << error;
        const std::string pending = stickfs::pending_words(w.stick, *read_back);
        EXPECT_NE(pending.find(c.pending), std::string::npos) << c.name << ": " << pending;
        std::string why;
        auto change = Change::begin(w.stick, why);
        ASSERT_TRUE(change) << c.name << ": " << why;
        std::string notes;
        for (const std::string& n : change->notes())
            notes += n + "\n";
        EXPECT_EQ(notes.find("dayplate-unused"), std::string::npos) << c.name << ": " << notes;
        EXPECT_EQ(read(data / "msg05.txt"), c.undo ? "[05]\n*mine\n" : "planted new May") << c.name;
        EXPECT_EQ(fs::exists(data / "msg_cd.txt"), !c.undo) << c.name;
        if (!c.undo) {
            EXPECT_EQ(read(data / "msg_cd.txt"), "[12/25]new countdown\n") << c.name;
        }
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(data))
            left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (c.undo ? std::vector<std::string>{"msg05.txt"}
                                : std::vector<std::string>{"msg05.txt", "msg_cd.txt"}))
            << c.name;
        EXPECT_FALSE(fs::exists(w.stick / stickfs::journal_name)) << c.name;
    }
}

} // namespace
