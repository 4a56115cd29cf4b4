// install, uninstall and doctor as a user runs them: what they print and the exit status.
#include <gtest/gtest.h>

#include "tests/command_run.h"
#include "tests/installer/stick_fixture.h"
#include "tools/companion/command/commands.h"

namespace {

using namespace stick_fixture;

TEST(StickCommands, InstallThenDoctorThenUninstall) {
    Sticks s;
    write(s.stick / "seplugins/vsh.txt", "ms0:/seplugins/other.prx 1\r\n");
    const std::string stick = s.stick.string();
    CommandRun r = run_command(
        install_command, {stick, "--module", s.module.string(), "--example", s.example.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(stick + "/seplugins/vsh.txt:2: added ms0:/seplugins/dayplate.prx\n"),
              std::string::npos)
        << r.out;

    r = run_command(doctor_command, {stick});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.err.rfind("0 warnings, ", 0), 0u) << r.err; // notes: the months with no file

    r = run_command(uninstall_command, {stick});
    EXPECT_EQ(r.status, 0);
    r = run_command(doctor_command, {stick});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, stick +
                         "/seplugins/vsh.txt:2: warning: the line is disabled, so the firmware "
                         "does not load the plugin; end it in 1 (dayplate install does it) [disabled-line]\n");
}

TEST(StickCommands, InstallSaysWhereItLookedForTheModule) {
    Sticks s;
    write(s.stick / "seplugins/vsh.txt", "");
    // The default is the console build's output, relative to the folder the program runs in.
    const fs::path was = fs::current_path();
    fs::current_path(s.temp.path());
    CommandRun r = run_command(install_command, {s.stick.string()});
    fs::current_path(was);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "dayplate install: out/console/dayplate.prx: error: cannot read the "
                     "module (build it with scripts/build-console.sh, or give --module FILE) "
                     "[module-unreadable]\n");
}

TEST(StickCommands, StickErrorsGoToStderrAlone) {
    Sticks s;
    for (auto command : {install_command, uninstall_command, doctor_command}) {
        CommandRun r = run_command(command, {(s.stick / "nope").string()});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find((s.stick / "nope").string() + ": error: no such memory-stick folder"),
                  std::string::npos)
            << r.err;
    }
}

TEST(StickCommands, BadCommandLinesExitTwo) {
    const std::pair<int (*)(const CommandArgs&), CommandArgs> bad[] = {
        {install_command, {}},
        {install_command, {"a", "b"}},
        {install_command, {"a", "--list"}},
        {uninstall_command, {"a", "--module", "x"}},
        {doctor_command, {"a", "--remove"}},
        {doctor_command, {"--bogus"}},
        {doctor_command, {"a", "--free-memory", "0"}},
        {doctor_command, {"a", "--free-memory", "-1"}},
    };
    for (const auto& [command, args] : bad)
        EXPECT_EQ(run_command(command, args).status, 2) << (args.empty() ? "" : args.back());
    EXPECT_EQ(run_command(doctor_command, {"--help"}).status, 0);
}

} // namespace
