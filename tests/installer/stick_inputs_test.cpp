// install, uninstall and doctor on the inputs users give them: a FIFO or a device where a file
// should be, a list at its size limit, a read-only or linked list, a data folder an earlier
// install left part way.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/command_run.h"
#include "tests/installer/stick_fixture.h"
#include "tools/companion/command/commands.h"

namespace {

using namespace stick_fixture;

TEST(StickInputs, AFifoOrADeviceIsRefusedAtOnceByName) {
    Sticks s;
    const fs::path fifo_list = s.stick / "seplugins" / "vsh.txt";
    const fs::path fifo_module = s.temp.path() / "module.fifo";
    ASSERT_EQ(::mkfifo(fifo_list.c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(fifo_module.c_str(), 0644), 0);
    const std::string stick = s.stick.string(), list = "seplugins/vsh.txt";
    struct Case {
        const char* name;
        int (*command)(const CommandArgs&);
        CommandArgs args;
        std::string says;
    } cases[] = {
        {"install --list FIFO", install_command,
         {stick, "--list", list, "--module", s.module.string(), "--example", s.example.string()},
         fifo_list.string() + ": error: cannot read the plugin list: a FIFO, not a file"},
        {"uninstall --list FIFO", uninstall_command, {stick, "--list", list},
         fifo_list.string() + ": error: cannot read the plugin list: a FIFO, not a file"},
        {"doctor --list FIFO", doctor_command, {stick, "--list", list},
         fifo_list.string() + ": error: cannot read the plugin list: a FIFO, not a file"},
        {"doctor", doctor_command, {stick},
         fifo_list.string() + ": error: cannot read the plugin list: a FIFO, not a file"},
        {"install --module FIFO", install_command,
         {stick, "--list", list, "--module", fifo_module.string()},
         fifo_module.string() + ": error: not a module to install: a FIFO, not a file"},
        {"install --module /dev/zero", install_command,
         {stick, "--list", list, "--module", "/dev/zero"},
         "/dev/zero: error: not a module to install: a device, not a file"},
    };
    for (const Case& c : cases) {
        const std::string before = snapshot(s.stick);
        const CommandRun r = run_command(c.command, c.args);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << c.name << ": " << r.out << r.err;
        EXPECT_EQ(snapshot(s.stick), before) << c.name;
    }
}

TEST(StickInputs, AnEditThatWouldTakeTheListPastItsLimitIsRefused) {
    for (std::size_t size : {std::size_t{65507}, std::size_t{65520}, std::size_t{65536}}) {
        Sticks s;
        std::string list;
        while (list.size() + 30 < size)
            list += "ms0:/seplugins/other" + std::to_string(list.size() % 10) + ".prx 1\r\n";
        list += std::string(size - list.size() - 2, '#') + "\r\n";
        ASSERT_EQ(list.size(), size);
        write(s.stick / "seplugins/vsh.txt", list);
        const std::string before = snapshot(s.stick);
        const CommandRun r =
            run_command(install_command, {s.stick.string(), "--module", s.module.string(),
                                          "--example", s.example.string()});
        EXPECT_EQ(r.status, 2) << size;
        EXPECT_NE(r.err.find("vsh.txt: error: the plugin list would grow to "), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("past the 64 KiB a plugin list may hold; nothing was changed"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(snapshot(s.stick), before) << size;
        // What it can still do: doctor reads the list, uninstall has nothing to disable.
        EXPECT_EQ(run_command(doctor_command, {s.stick.string()}).status, 1);
        EXPECT_EQ(run_command(uninstall_command, {s.stick.string()}).status, 0);
    }
}

TEST(StickInputs, AReadOnlyListStaysReadOnlyAndALinkedListHasItsTargetWritten) {
    Sticks s;
    const fs::path list = s.stick / "seplugins/vsh.txt";
    write(list, "ms0:/seplugins/other.prx 1\r\n");
    ::chmod(list.c_str(), 0444);
    CommandRun r = run_command(install_command, {s.stick.string(), "--module", s.module.string(),
                                                 "--example", s.example.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    struct stat info {};
    ASSERT_EQ(::stat(list.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    EXPECT_EQ(read(list), "ms0:/seplugins/other.prx 1\r\nms0:/seplugins/dayplate.prx 1\r\n");
    EXPECT_NE(r.out.find(list.string() + ": kept its mode 0444 (read-only)"), std::string::npos)
        << r.out;

    Sticks linked;
    const fs::path target = linked.stick / "lists" / "vsh.txt";
    write(target, "ms0:/seplugins/other.prx 1\r\n");
    fs::create_symlink("../lists/vsh.txt", linked.stick / "seplugins/vsh.txt");
    r = run_command(install_command, {linked.stick.string(), "--module", linked.module.string(),
                                      "--example", linked.example.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(linked.stick / "seplugins/vsh.txt"));
    EXPECT_EQ(read(target), "ms0:/seplugins/other.prx 1\r\nms0:/seplugins/dayplate.prx 1\r\n");
    EXPECT_NE(r.out.find("seplugins/vsh.txt: a link to " + fs::canonical(target).string() +
                         ": wrote its target, the link stays as it is"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(run_command(uninstall_command, {linked.stick.string()}).status, 0);
    EXPECT_EQ(read(target), "ms0:/seplugins/other.prx 1\r\nms0:/seplugins/dayplate.prx 0\r\n");

    // A link to a file of a name the program never writes is not followed.
    Sticks other;
    const fs::path notes = other.stick / "PSP" / "notes.txt";
    write(notes, "ms0:/seplugins/other.prx 1\r\n");
    fs::create_symlink("../PSP/notes.txt", other.stick / "seplugins/vsh.txt");
    const std::string before = snapshot(other.stick);
    r = run_command(install_command, {other.stick.string(), "--module", other.module.string(),
                                      "--example", other.example.string()});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("not a name this program writes on the stick"), std::string::npos) << r.err;
    EXPECT_EQ(snapshot(other.stick), before);
}

// An example of the usual size, and what an earlier install left when it was killed after
// copying five of its files, the fifth cut short.
struct PartialStick : Sticks {
    PartialStick() {
        for (int month = 1; month <= 12; ++month)
            write(example / ("msg" + std::string(month < 10 ? "0" : "") + std::to_string(month) +
                             ".txt"),
                  "[01]\n*the first of month " + std::to_string(month) + "\n");
        write(stick / "seplugins/vsh.txt", "ms0:/seplugins/dayplate.prx 1\r\n");
        write(stick / "seplugins/dayplate.prx", tiny_module());
        for (const char* name : {"dayplate.ini", "msg01.txt", "msg02.txt", "msg03.txt"})
            write(stick / "seplugins/dayplate" / name, read(example / name));
        write(stick / "seplugins/dayplate/msg04.txt", read(example / "msg04.txt").substr(0, 7));
    }
};

TEST(StickInputs, ADataFolderThatAnEarlierInstallLeftPartWayIsNamedAndMadeWhole) {
    PartialStick s;
    const std::string stick = s.stick.string(), data = stick + "/seplugins/dayplate";
    CommandRun r = run_command(doctor_command, {stick, "--example", s.example.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(data + ": warning: holds only 5 of the example's 14 files, msg04.txt cut "
                                "short: an install was stopped part way; run dayplate install to "
                                "make it whole [partial-install]"),
              std::string::npos)
        << r.out;

    r = run_command(install_command,
                    {stick, "--module", s.module.string(), "--example", s.example.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(data + "/: held only 5 of the example's 14 files, msg04.txt cut short, "
                                "left by an install that was stopped part way; made anew"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(snapshot(s.stick / "seplugins/dayplate"), snapshot(s.example));
    r = run_command(doctor_command, {stick, "--example", s.example.string()});
    EXPECT_EQ(r.out.find("stopped part way"), std::string::npos) << r.out;

    // A folder with anything of the user's in it is the user's: a file of their own text, two
    // files cut (a stopped copy cuts one), or every file there with one emptied.
    const struct {
        const char* why;
        void (*edit)(PartialStick&);
    } users[] = {
        {"own text", [](PartialStick& p) { write(p.stick / "seplugins/dayplate/msg02.txt", "[02]\n*my own\n"); }},
        {"two cut", [](PartialStick& p) { write(p.stick / "seplugins/dayplate/msg02.txt", "[0"); }},
        {"all there, one emptied",
         [](PartialStick& p) {
             for (const auto& e : fs::directory_iterator(p.example))
                 write(p.stick / "seplugins/dayplate" / e.path().filename(), read(e.path()));
             write(p.stick / "seplugins/dayplate/msg07.txt", "");
         }},
    };
    for (const auto& c : users) {
        PartialStick mine;
        c.edit(mine);
        const std::string before = snapshot(mine.stick / "seplugins/dayplate");
        r = run_command(install_command, {mine.stick.string(), "--module", mine.module.string(),
                                          "--example", mine.example.string()});
        ASSERT_EQ(r.status, 0) << c.why << ": " << r.err;
        EXPECT_EQ(snapshot(mine.stick / "seplugins/dayplate"), before) << c.why;
        r = run_command(doctor_command, {mine.stick.string(), "--example", mine.example.string()});
        EXPECT_EQ(r.out.find("stopped part way"), std::string::npos) << c.why << ": " << r.out;
    }
}

} // namespace

namespace {

TEST(StickInputs, DoctorNamesWhatAStoppedCommandLeftAndTheNextInstallClearsIt) {
    Sticks s;
    write(s.stick / "seplugins/vsh.txt", "ms0:/seplugins/other.prx 1\r\n");
    ASSERT_EQ(run_command(install_command, {s.stick.string(), "--module", s.module.string(),
                                            "--example", s.example.string()})
                  .status,
              0);
    // A journal cut before it was ready, the temporaries it names, an earlier version's
    // temporary, and the lock of a process that is gone.
    const std::string temp = ".msg_cd.txt.dayplate-tmp-new-4242-1-abcdefgh";
    write(s.stick / "dayplate.journal",
          "dayplate change 1\nfile\tseplugins/dayplate/msg_cd.txt\tseplugins/dayplate/" + temp + "\t\n");
    write(s.stick / "seplugins/dayplate" / temp, "[12/2");
    write(s.stick / "seplugins/vsh.txt.dayplate.tmp", "cut");
    write(s.stick / "seplugins/dayplate/.msg01.txt.Xy12Ab", "cut, or the user's");
    write(s.stick / "dayplate.lock", "dayplate lock\npid 999999999\nboot x\nstart 1\n");
    const std::string stick = s.stick.string();
    CommandRun r = run_command(doctor_command, {stick, "--example", s.example.string()});
    EXPECT_EQ(r.status, 1);
    for (const std::string& says :
         {stick + "/dayplate.journal: warning: a change that a command stopped part way; the next "
                  "install, uninstall, import or holidays takes it back. Until then the console "
                  "reads seplugins/dayplate/msg_cd.txt as they were [unfinished-change]",
          stick + "/dayplate.lock: note: a lock left by a run that was killed (process 999999999, "
                  "gone); the next install, uninstall, import or holidays takes it over [stick-locked]",
          stick + "/seplugins/dayplate/" + temp +
              ": warning: a temporary file left by a command that was stopped part way",
          stick + "/seplugins/vsh.txt.dayplate.tmp: warning: a temporary file",
          stick + "/seplugins/dayplate/.msg01.txt.Xy12Ab: note: may be a temporary file an earlier "
                  "version of dayplate left, or a file of yours: no command removes it; delete it "
                  "by hand if it is not yours [earlier-leftover]"})
        EXPECT_NE(r.out.find(says), std::string::npos) << says << "\n" << r.out;

    r = run_command(install_command,
                    {stick, "--module", s.module.string(), "--example", s.example.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("took back the change an interrupted run left on "), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("removed what an interrupted run left: vsh.txt.dayplate.tmp"), std::string::npos)
        << r.out;
    EXPECT_EQ(read(s.stick / "seplugins/dayplate/.msg01.txt.Xy12Ab"), "cut, or the user's");
    EXPECT_EQ(read(s.stick / "seplugins/dayplate/msg_cd.txt"), "[12/25]Christmas\n");
    r = run_command(doctor_command, {stick, "--example", s.example.string()});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(fs::exists(s.stick / "dayplate.lock"));
    EXPECT_FALSE(fs::exists(s.stick / "dayplate.journal"));
}

} // namespace
