// A benchmark, not a test: the wall time and peak memory of each command that reads a stick's
// data files, run as a user runs the program, on sticks with a month or countdown file of 1, 4
// and 31 MiB (the largest file the commands read is 32 MiB). Each command is its own process,
// so its peak memory is the whole program's; the figures go with the machine's load.
//   build/tests/command/large_file_bench [--program PATH] [--only NAME] [MiB ...]
// (default 1 4 31 MiB, every shape, the program this build made; --only runs the shapes whose
// name holds NAME, --program another build's program, to compare two).
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/installer/stick_fixture.h"

namespace {

namespace fs = std::filesystem;
using stick_fixture::write;

constexpr std::size_t mib = 1024 * 1024;

// A file of the size made of the unit repeated, cut at a line's end.
std::string repeated(const std::string& unit, std::size_t bytes) {
    std::string out;
    out.reserve(bytes);
    while (out.size() + unit.size() <= bytes)
        out += unit;
    return out;
}

// May's messages, 31 days of them, each day as long as the others.
std::string month_of_messages(std::size_t bytes) {
    std::string out;
    for (int day = 1; day <= 31; ++day) {
        out += "[" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "]\n";
        out += repeated("*おしらせ: ごみの ひ Meeting 10:00\n", bytes / 31 - 8);
    }
    return out;
}

struct Shape {
    const char* name;
    const char* file;
    std::string (*bytes)(std::size_t);
};

const Shape shapes[] = {
    {"31 days of messages", "msg05.txt", month_of_messages},
    {"a small month repeated", "msg05.txt",
     [](std::size_t bytes) {
         return repeated("[01]\n*Rent due\n[03]\n*けんぽうきねんび\n[10]\n*Dentist 15:30\n"
                         "# a note\n[24]\n*クリスマスイブ\n",
                         bytes);
     }},
    {"countdown entries", "msg_cd.txt",
     [](std::size_t bytes) { return repeated("[05/20]Rui　Birthday\n", bytes); }},
    // A finding on every line: each tag after the first is never read.
    {"day tags only", "msg05.txt", [](std::size_t bytes) { return repeated("[03]\n", bytes); }},
    {"one unknown key repeated", "dayplate.ini",
     [](std::size_t bytes) { return repeated("TEXT_COLOUR1=FF0000FF\n", bytes); }},
    // A finding on every line, each in its own words: nothing folds.
    {"different unknown keys", "dayplate.ini",
     [](std::size_t bytes) {
         std::string out;
         out.reserve(bytes);
         char line[32];
         for (unsigned long i = 0;; ++i) {
             const int n = std::snprintf(line, sizeof line, "K%010lu=1\n", i);
             if (out.size() + static_cast<std::size_t>(n) > bytes)
                 return out;
             out.append(line, static_cast<std::size_t>(n));
         }
     }},
};

struct Run {
    double seconds = 0;
    double cpu_seconds = 0; // user and system: what the machine's load does not stretch
    long peak_kib = 0;
    int status = -1;
};

Run run(const std::vector<std::string>& args) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    Run r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.peak_kib = usage.ru_maxrss;
    r.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> sizes;
    std::string program = DAYPLATE_PROGRAM;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--program" || arg == "--only") && i + 1 < argc)
            (arg == "--program" ? program : only) = argv[++i];
        else
            sizes.push_back(std::strtoul(argv[i], nullptr, 10));
    }
    if (sizes.empty())
        sizes = {1, 4, 31};
    const std::string calendar = std::string(DAYPLATE_SOURCE_DIR) +
                                 "/tests/importer/fixtures/birthday.ics";
    TempFolder temp("dayplate-large-files");
    std::printf("%-24s %5s  %-9s %8s %8s %9s %8s %s\n", "file", "MiB", "command", "seconds",
                "cpu s", "peak MB", "x file", "exit");
    for (const Shape& shape : shapes) {
        if (std::string(shape.name).find(only) == std::string::npos)
            continue;
        for (std::size_t size : sizes) {
            const fs::path stick = temp.path() / "stick";
            fs::remove_all(stick);
            const fs::path data = stick / "seplugins" / "dayplate";
            fs::create_directories(stick / "PSP");
            write(stick / "seplugins" / "dayplate.prx", stick_fixture::tiny_module());
            write(stick / "seplugins" / "vsh.txt", "ms0:/seplugins/dayplate.prx 1\n");
            write(data / "dayplate.ini", "TEXT_COLOR1=FF00FFFF\n");
            std::string bytes = shape.bytes(size * mib - 4096);
            write(data / shape.file, bytes);
            // A child starts with this process's memory counted in its peak: let the file go.
            const std::size_t file_bytes = bytes.size();
            std::string().swap(bytes);
            ::malloc_trim(0);
            const std::string s = stick.string();
            const std::vector<std::pair<const char*, std::vector<std::string>>> commands = {
                {"check", {program, "check", s}},
                {"agenda", {program, "agenda", s, "--from", "2027-05-01", "--days", "7"}},
                {"doctor", {program, "doctor", s}},
                {"holidays", {program, "holidays", "JP", s, "--from", "2027-05-01", "--months",
                              "1", "--dry-run"}},
                {"import", {program, "import", calendar, s, "--from", "2027-05-01", "--months",
                            "1", "--dry-run"}},
            };
            for (const auto& [name, args] : commands) {
                const Run r = run(args);
                const double mb = static_cast<double>(r.peak_kib) / 1024;
                std::printf("%-24s %5zu  %-9s %8.2f %8.2f %9.0f %8.1f %d\n", shape.name, size,
                            name, r.seconds, r.cpu_seconds, mb, mb * 1024 * 1024 / static_cast<double>(file_bytes),
                            r.status);
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
