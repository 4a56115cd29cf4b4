// install, uninstall and doctor as a user runs them: what they print and the exit status.
#include <gtest/gtest.h>

#include "tests/installer/stick_fixture.h"
#include "tools/companion/sim/commands.h"

namespace {

using namespace stick_fixture;

struct CommandRun {
    int status;
    std::string out;
    std::string err;
};

CommandRun run(int (*command)(const CommandArgs&), const CommandArgs& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = command(args);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    return {status, out, err};
}

TEST(StickCommands, InstallThenDoctorThenUninstall) {
    Sticks s;
    write(s.stick / "seplugins/vsh.txt", "ms0:/seplugins/other.prx 1\r\n");
    const std::string stick = s.stick.string();
    CommandRun r = run(install_command,
                       {stick, "--module", s.module.string(), "--example", s.example.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(stick + "/seplugins/vsh.txt:2: added ms0:/seplugins/dayplate.prx\n"),
              std::string::npos)
        << r.out;

    r = run(doctor_command, {stick});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.err.rfind("0 warnings, ", 0), 0u) << r.err; // notes: the months with no file

    r = run(uninstall_command, {stick});
    EXPECT_EQ(r.status, 0);
    r = run(doctor_command, {stick});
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
    CommandRun r = run(install_command, {s.stick.string()});
    fs::current_path(was);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "dayplate install: out/console/dayplate.prx: error: cannot read the "
                     "module (build it with scripts/build-console.sh, or give --module FILE)\n");
}

TEST(StickCommands, StickErrorsGoToStderrAlone) {
    Sticks s;
    for (auto command : {install_command, uninstall_command, doctor_command}) {
        CommandRun r = run(command, {(s.stick / "nope").string()});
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
        EXPECT_EQ(run(command, args).status, 2) << (args.empty() ? "" : args.back());
    EXPECT_EQ(run(doctor_command, {"--help"}).status, 0);
}

} // namespace
