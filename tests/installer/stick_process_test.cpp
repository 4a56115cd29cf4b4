// The program itself killed with SIGKILL at many moments of an install and an import, and run
// several times at once on one stick: afterwards the stick is wholly as before or wholly as
// after, never half, and the runs that found the stick held stopped with status 2.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string_view>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/installer/stick_fixture.h"

extern char** environ;

namespace {

using namespace stick_fixture;

const std::string program = DAYPLATE_PROGRAM;
// The project's example: 14 files, as a real install copies them.
const fs::path real_example = fs::path(DAYPLATE_SOURCE_DIR) / "examples/stick/seplugins/dayplate";

// The caller's environment with the locale set to C: the program speaks the caller's language,
// and these tests read its English words.
struct EnglishEnvironment {
    std::vector<std::string> kept;
    std::vector<char*> pointers;
    EnglishEnvironment() {
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string_view v(*e);
            if (!v.starts_with("LANGUAGE=") && !v.starts_with("LC_ALL=") &&
                !v.starts_with("LC_MESSAGES=") && !v.starts_with("LANG="))
                kept.emplace_back(v);
        }
        kept.emplace_back("LC_ALL=C");
        for (std::string& v : kept)
            pointers.push_back(v.data());
        pointers.push_back(nullptr);
    }
};

char** english_environment() {
    static EnglishEnvironment environment; // made once, before any of the runs at once
    return environment.pointers.data();
}

// Starts the program with args, its output into out (or nowhere).
pid_t start(const std::vector<std::string>& args, const fs::path& out = "/dev/null") {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&files, 2, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), english_environment()), 0);
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

int finish(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Kill number i of a loop: the even ones spread over the whole run, the odd ones in its writes,
// counted from the moment the change's journal appears on the stick.
void kill_at(pid_t pid, int i, int of, std::chrono::microseconds whole, const fs::path& stick) {
    if (i % 2 == 0) {
        std::this_thread::sleep_for(whole * i / of);
    } else {
        const auto give_up = std::chrono::steady_clock::now() + whole * 4;
        while (!fs::exists(stick / "dayplate.journal") && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        std::this_thread::sleep_for(whole * i / (of * 8));
    }
    ::kill(pid, SIGKILL);
}

int run(const std::vector<std::string>& args) {
    return finish(start(args));
}

// How long a whole run takes, so that the kills can be spread over it.
std::chrono::microseconds duration_of(const std::function<void()>& prepare,
                                      const std::vector<std::string>& args) {
    prepare();
    const auto from = std::chrono::steady_clock::now();
    EXPECT_EQ(run(args), 0);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - from);
}

struct InstallStick : Sticks {
    InstallStick() { write(stick / "seplugins/vsh.txt", "ms0:/seplugins/other.prx 1\r\n"); }
    std::vector<std::string> install() const {
        return {"install", stick.string(), "--module", module.string(), "--example",
                real_example.string()};
    }
};

TEST(StickProcess, AnInstallKilledAtAnyMomentLeavesTheDataFolderWholeOrAbsent) {
    std::string installed;
    {
        InstallStick s;
        ASSERT_EQ(run(s.install()), 0);
        installed = snapshot(s.stick);
    }
    const std::string example_files = snapshot(real_example);
    const auto whole = duration_of([] {}, InstallStick().install());
    int kills = 0, absent = 0, whole_folder = 0;
    for (int i = 0; i < 60; ++i) {
        InstallStick s;
        const std::string before = snapshot(s.stick);
        const pid_t pid = start(s.install());
        kill_at(pid, i, 50, whole, s.stick);
        const int status = finish(pid);
        kills += status == 128 + SIGKILL;
        const fs::path data = s.stick / "seplugins/dayplate";
        if (fs::exists(data)) {
            EXPECT_TRUE(snapshot(data) == example_files) << "killed after " << i;
            ++whole_folder;
        } else {
            ++absent;
        }
        // The next install finishes the job: the stick as one whole install leaves it.
        ASSERT_EQ(run(s.install()), 0) << i;
        EXPECT_TRUE(snapshot(s.stick) == installed) << "killed after " << i;
        (void)before;
    }
    // Where the kills land depends on the machine's speed: the figures are printed, not checked.
    std::printf("%d installs killed: data folder absent after %d, whole after %d\n", kills, absent,
                whole_folder);
}

TEST(StickProcess, AnImportKilledAtAnyMomentIsSettledWhollyByTheNextCommand) {
    auto prepare = [](const Sticks& s) {
        write(s.stick / "seplugins/vsh.txt", "ms0:/seplugins/dayplate.prx 1\r\n");
        for (int month = 1; month <= 12; ++month)
            write(s.stick / "seplugins/dayplate" /
                      ("msg" + std::string(month < 10 ? "0" : "") + std::to_string(month) + ".txt"),
                  "mine " + std::to_string(month) + "\n");
        write(s.stick / "cal.ics",
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\nBEGIN:VEVENT\r\nUID:w\r\n"
              "DTSTART:20250106T100000\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Meeting\r\nEND:VEVENT\r\n"
              "END:VCALENDAR\r\n");
    };
    auto import = [](const Sticks& s) {
        return std::vector<std::string>{"import", (s.stick / "cal.ics").string(), s.stick.string(),
                                        "--from", "2025-01-01", "--tz", "Asia/Tokyo"};
    };
    auto months = [](const Sticks& s) { return snapshot(s.stick / "seplugins/dayplate"); };
    std::string old_months, new_months;
    {
        Sticks s;
        prepare(s);
        old_months = months(s);
        ASSERT_EQ(run(import(s)), 0);
        new_months = months(s);
    }
    Sticks timing;
    const auto whole = duration_of([&] { prepare(timing); }, import(timing));
    int kills = 0, old_sets = 0, new_sets = 0;
    for (int i = 0; i < 100; ++i) {
        Sticks s;
        prepare(s);
        const pid_t pid = start(import(s));
        kill_at(pid, i, 80, whole, s.stick);
        kills += finish(pid) == 128 + SIGKILL;
        // Any command that changes the stick settles what the kill left: here an uninstall.
        ASSERT_EQ(run({"uninstall", s.stick.string()}), 0) << i;
        const std::string now = months(s);
        EXPECT_TRUE(now == old_months || now == new_months) << "kill " << i;
        (now == old_months ? old_sets : new_sets) += 1;
    }
    std::printf("%d imports killed: %d left the old months, %d the new ones\n", kills, old_sets,
                new_sets);
}

TEST(StickProcess, InstallsAtTheSameTimeNeverLeaveTheStickHalfInstalled) {
    std::string installed;
    {
        InstallStick s;
        ASSERT_EQ(run(s.install()), 0);
        installed = snapshot(s.stick);
    }
    int rounds = 0, succeeded = 0, stopped = 0;
    for (int round = 0; round < 25; ++round, ++rounds) {
        InstallStick s;
        const fs::path out = s.temp.path() / "out.txt";
        std::vector<pid_t> pids;
        for (int i = 0; i < 4; ++i)
            pids.push_back(start(s.install(), out.string() + std::to_string(i)));
        for (int i = 0; i < 4; ++i) {
            const int status = finish(pids[static_cast<std::size_t>(i)]);
            const std::string said = read(out.string() + std::to_string(i));
            if (status == 2) {
                ++stopped;
                EXPECT_NE(said.find("dayplate.lock: error: another dayplate command"), std::string::npos)
                    << said;
            } else {
                EXPECT_EQ(status, 0) << said;
                ++succeeded;
            }
        }
        for (int i = 0; i < 4; ++i)
            fs::remove(out.string() + std::to_string(i));
        EXPECT_TRUE(snapshot(s.stick) == installed) << "round " << round;
    }
    EXPECT_GE(succeeded, rounds);
    std::printf("%d rounds of 4 installs at once: %d succeeded, %d stopped at the lock\n", rounds,
                succeeded, stopped);
}

TEST(StickProcess, InstallUninstallAndImportAtTheSameTimeEachDoAllOrNothing) {
    const std::string calendar =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\nBEGIN:VEVENT\r\nUID:w\r\n"
        "DTSTART:20250106T100000\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Meeting\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n";
    std::string imported_months;
    int rounds = 0, done = 0, stopped = 0;
    for (int round = 0; round < 20; ++round, ++rounds) {
        InstallStick s;
        ASSERT_EQ(run(s.install()), 0);
        write(s.temp.path() / "cal.ics", calendar);
        const fs::path data = s.stick / "seplugins/dayplate";
        const std::string old_months = snapshot(data);
        const std::vector<std::vector<std::string>> commands = {
            s.install(),
            {"uninstall", s.stick.string()},
            {"import", (s.temp.path() / "cal.ics").string(), s.stick.string(), "--from", "2025-01-01",
             "--tz", "Asia/Tokyo"},
        };
        const fs::path out = s.temp.path() / "out.txt";
        std::vector<pid_t> pids;
        for (std::size_t i = 0; i < commands.size(); ++i)
            pids.push_back(start(commands[i], out.string() + std::to_string(i)));
        std::vector<int> status;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            status.push_back(finish(pids[i]));
            const std::string said = read(out.string() + std::to_string(i));
            EXPECT_TRUE(status[i] == 0 || status[i] == 2) << commands[i][0] << ": " << said;
            if (status[i] == 2) {
                EXPECT_NE(said.find("another dayplate command"), std::string::npos) << said;
            }
            (status[i] == 0 ? done : stopped) += 1;
        }
        // The import's months are all there exactly when it succeeded; the uninstall's line is
        // disabled exactly when it succeeded after any install did; nothing of either half.
        const std::string months = snapshot(data);
        if (status[2] == 0) {
            if (imported_months.empty())
                imported_months = months;
            EXPECT_TRUE(months == imported_months) << "round " << round;
        } else {
            EXPECT_TRUE(months == old_months) << "round " << round;
        }
        const std::string list = read(s.stick / "seplugins/vsh.txt");
        EXPECT_TRUE(list == "ms0:/seplugins/other.prx 1\r\nms0:/seplugins/dayplate.prx 1\r\n" ||
                    (status[1] == 0 &&
                     list == "ms0:/seplugins/other.prx 1\r\nms0:/seplugins/dayplate.prx 0\r\n"))
            << list;
        for (const char* left : {"dayplate.lock", "dayplate.journal"})
            EXPECT_FALSE(fs::exists(s.stick / left)) << left;
    }
    std::printf("%d rounds of install, uninstall and import at once: %d done, %d stopped at the "
                "lock\n",
                rounds, done, stopped);
}

} // namespace
