// Runs one of the `dayplate` command's commands in the test's own process, as a user runs it from
// the shell: its exit status and what it printed on each stream.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

struct CommandRun {
    int status;
    std::string out;
    std::string err;
};

inline CommandRun run_command(int (*command)(const std::vector<std::string>&),
                              const std::vector<std::string>& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = command(args);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    return {status, out, err};
}
