// Create with O_EXCL; a lock that is there is read and judged. Taking over a stale one is done
// under a second file, LOCK.break, also created exclusively, so that two runs that both find it
// stale cannot both remove it and each take the stick.
#include "tools/companion/stickfs/stick_lock.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "tools/companion/stickfs/stick_read.h"

namespace stickfs {

namespace {

struct Holder {
    long pid = 0;
    std::string boot;
    std::string start; // the process's start time since boot, in clock ticks
};

std::string first_line(const fs::path& path) {
    ReadResult r = read_file(path, 4096);
    if (!r.ok())
        return "";
    return r.bytes.substr(0, r.bytes.find('\n'));
}

std::string boot_id() {
    static const std::string id = first_line("/proc/sys/kernel/random/boot_id");
    return id;
}

std::string start_time(long pid) {
    // Field 22 of /proc/PID/stat; the name in field 2 may hold spaces, so count from its ')'.
    ReadResult r = read_file("/proc/" + std::to_string(pid) + "/stat", 4096);
    const std::size_t close = r.bytes.rfind(')');
    if (!r.ok() || close == std::string::npos)
        return "";
    std::istringstream fields(r.bytes.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22)
            return field;
    return "";
}

std::string holder_text(const Holder& h) {
    return "dayplate lock\npid " + std::to_string(h.pid) + "\nboot " + h.boot + "\nstart " + h.start +
           "\n";
}

bool parse_holder(const std::string& text, Holder& h) {
    std::istringstream in(text);
    std::string head, key;
    if (!std::getline(in, head) || head != "dayplate lock")
        return false;
    while (in >> key) {
        if (key == "pid")
            in >> h.pid;
        else if (key == "boot")
            in >> h.boot;
        else if (key == "start")
            in >> h.start;
    }
    return h.pid > 0;
}

// The holder's process has ended: another boot, no such process, or another process that got
// the same id since.
bool holder_gone(const Holder& h) {
    if (!h.boot.empty() && !boot_id().empty() && h.boot != boot_id())
        return true;
    if (::kill(static_cast<pid_t>(h.pid), 0) != 0 && errno == ESRCH)
        return true;
    const std::string now = start_time(h.pid);
    return !h.start.empty() && !now.empty() && now != h.start;
}

// The lock's text, waiting a little for one just created and not yet written.
std::string lock_text(const fs::path& path, bool& there) {
    for (int i = 0; i < 20; ++i) {
        ReadResult r = read_file(path, 4096);
        there = r.kind != ReadResult::Kind::missing;
        if (!there || !r.bytes.empty())
            return r.bytes;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return "";
}

bool create_exclusively(const fs::path& path, const std::string& text, int& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno;
        return false;
    }
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                    ::fsync(fd) == 0;
    error = errno;
    ::close(fd);
    if (!ok)
        ::unlink(path.c_str());
    return ok;
}

// Removes the lock if it still holds stale_text. False when another run is taking it over.
bool break_stale(const fs::path& path, const std::string& stale_text) {
    const fs::path breaker = path.string() + ".break";
    int error = 0;
    Holder me{static_cast<long>(::getpid()), boot_id(), start_time(::getpid())};
    if (!create_exclusively(breaker, holder_text(me), error)) {
        // A run killed while it took a lock over leaves the breaker behind: judged like a lock.
        bool there = false;
        Holder other;
        if (parse_holder(lock_text(breaker, there), other) && holder_gone(other))
            ::unlink(breaker.c_str());
        return false;
    }
    bool there = false;
    if (lock_text(path, there) == stale_text && there)
        ::unlink(path.c_str());
    ::unlink(breaker.c_str());
    return true;
}

} // namespace

std::optional<StickLock> StickLock::take(const fs::path& stick, Refusal& refusal, std::string& why) {
    const fs::path path = stick / lock_name;
    const Holder me{static_cast<long>(::getpid()), boot_id(), start_time(::getpid())};
    for (int attempt = 0; attempt < 50; ++attempt) {
        int error = 0;
        if (create_exclusively(path, holder_text(me), error)) {
            refusal = Refusal::none;
            return StickLock(path);
        }
        if (error != EEXIST) {
            refusal = Refusal::failed;
            why = path.string() + ": cannot make the lock: " + std::strerror(error);
            return std::nullopt;
        }
        bool there = false;
        const std::string text = lock_text(path, there);
        if (!there)
            continue; // removed meanwhile: try again
        Holder h;
        const bool known = parse_holder(text, h);
        if (known && !holder_gone(h)) {
            refusal = Refusal::busy;
            why = path.string() + ": another dayplate command (process " + std::to_string(h.pid) +
                  ") is changing this memory stick; nothing was changed: run again when it has "
                  "finished";
            return std::nullopt;
        }
        // Stale (its process is gone), or never written whole by a run killed at once.
        if (!break_stale(path, text))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    refusal = Refusal::busy;
    why = path.string() + ": the lock keeps changing hands; nothing was changed: run again";
    return std::nullopt;
}

StickLock::StickLock(StickLock&& other) noexcept : path_(std::move(other.path_)) {
    other.path_.clear();
}

StickLock::~StickLock() {
    if (!path_.empty())
        ::unlink(path_.c_str());
}

std::string StickLock::describe(const fs::path& stick, bool& stale) {
    stale = false;
    bool there = false;
    const std::string text = lock_text(stick / lock_name, there);
    if (!there)
        return "";
    Holder h;
    if (!parse_holder(text, h) || holder_gone(h)) {
        stale = true;
        return "left by a run that was killed (" +
               (h.pid > 0 ? "process " + std::to_string(h.pid) + ", gone" : std::string("unreadable")) +
               ")";
    }
    return "held by process " + std::to_string(h.pid);
}

} // namespace stickfs
