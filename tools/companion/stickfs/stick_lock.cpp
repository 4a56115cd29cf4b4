// Create with O_EXCL; a lock that is there is read and judged. Taking over a stale one is done
// under a second file, LOCK.break, also created exclusively, so that two runs that both find it
// stale cannot both remove it and each take the stick.
#include "tools/companion/stickfs/stick_lock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "tools/companion/i18n/words.h"
#include "tools/companion/stickfs/stick_read.h"
#include "tools/companion/stickfs/system_words.h"

namespace stickfs {

namespace {

struct Holder {
    long pid = 0;
    std::string boot;
    std::string start; // the process's start time since boot, in clock ticks
    std::string page;  // the web page's lock: its token (no process)
    long long time = 0; // when the page last wrote it, seconds since the epoch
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
        else if (key == "page")
            in >> h.page;
        else if (key == "time")
            in >> h.time;
    }
    return h.pid > 0 || (!h.page.empty() && h.time > 0);
}

// Seconds since the page last wrote its lock (negative: written "later" than now).
long long page_age(const Holder& h) {
    return static_cast<long long>(std::time(nullptr)) - h.time;
}

// The holder's process has ended: another boot, no such process, or another process that got
// the same id since.
bool holder_gone(const Holder& h) {
    // A page's lock is held for a stated while after its time; one dated far ahead of the clock
    // would otherwise stand for good.
    if (h.pid <= 0)
        return page_age(h) >= page_lock_seconds || page_age(h) <= -page_lock_seconds;
    if (!h.boot.empty() && !boot_id().empty() && h.boot != boot_id())
        return true;
    if (::kill(static_cast<pid_t>(h.pid), 0) != 0 && errno == ESRCH)
        return true;
    const std::string now = start_time(h.pid);
    return !h.start.empty() && !now.empty() && now != h.start;
}

// The lock's file, waiting a little for one just created and not yet written.
ReadResult lock_file(const fs::path& path) {
    ReadResult r;
    for (int i = 0; i < 20; ++i) {
        r = read_file(path, 4096);
        if (r.kind != ReadResult::Kind::ok || !r.bytes.empty())
            return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return r;
}

// What stands at the name of a lock or of its breaker.
struct Judged {
    enum class Kind {
        absent,
        live,       // a process of this PC that is running
        gone,       // its process has ended, or it was never written whole (a run killed at once)
        unreadable, // this user cannot read it: another user's run may hold it
        not_a_file, // a folder or another thing this program never makes
    } kind = Kind::absent;
    Holder holder;
    std::string text;
    std::string why; // the reader's words, for unreadable and not_a_file
};

Judged judge(const fs::path& path) {
    Judged j;
    const ReadResult r = lock_file(path);
    j.why = r.why;
    switch (r.kind) {
    case ReadResult::Kind::missing: j.kind = Judged::Kind::absent; return j;
    case ReadResult::Kind::unreadable: j.kind = Judged::Kind::unreadable; return j;
    case ReadResult::Kind::not_a_file:
    case ReadResult::Kind::too_large: j.kind = Judged::Kind::not_a_file; return j;
    case ReadResult::Kind::ok: break;
    }
    j.text = r.bytes;
    j.kind = parse_holder(r.bytes, j.holder) && !holder_gone(j.holder) ? Judged::Kind::live
                                                                        : Judged::Kind::gone;
    return j;
}

// How long ago a page renewed its lock, in seconds, for a message.
std::string page_seconds(const Holder& h) {
    return std::to_string(std::max(0LL, page_age(h)));
}

// The words for a lock or breaker that no command can take over: what it is and what to do.
std::string blocking_words(const fs::path& path, const Judged& j) {
    if (j.kind == Judged::Kind::unreadable)
        return path.string() + ": " +
               i18n::tr("{1}: another user's dayplate command may be changing this memory stick; "
                        "nothing was changed: run again when it has finished, or as that user; if "
                        "no dayplate command is running, delete {2}",
                        {j.why, path.filename().string()});
    return path.string() + ": " +
           i18n::tr("{1}, where the stick's lock should be a file: this program never makes one, "
                    "so it holds no change of dayplate's; nothing was changed: move it away or "
                    "delete it and run again",
                    {j.why});
}

bool create_exclusively(const fs::path& path, const std::string& text, int& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno;
        return false;
    }
    // Readable by every user whatever the umask: another user's run must see that it is held.
    const bool ok = ::fchmod(fd, 0644) == 0 &&
                    ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                    ::fsync(fd) == 0;
    error = errno;
    ::close(fd);
    if (!ok)
        ::unlink(path.c_str());
    return ok;
}

fs::path breaker_of(const fs::path& lock) {
    return lock.string() + ".break";
}

// Removes the lock if it still holds stale_text. False when another run is taking it over, or
// (why set) when the breaker is a thing no run can take over.
bool break_stale(const fs::path& path, const std::string& stale_text, std::string& why) {
    const fs::path breaker = breaker_of(path);
    int error = 0;
    Holder me{static_cast<long>(::getpid()), boot_id(), start_time(::getpid()), "", 0};
    if (!create_exclusively(breaker, holder_text(me), error)) {
        // A run killed while it took a lock over leaves the breaker behind, written or not:
        // judged like a lock.
        const Judged other = judge(breaker);
        if (other.kind == Judged::Kind::gone)
            ::unlink(breaker.c_str());
        else if (other.kind == Judged::Kind::unreadable || other.kind == Judged::Kind::not_a_file)
            why = blocking_words(breaker, other);
        return false;
    }
    const Judged now = judge(path);
    if (now.kind != Judged::Kind::absent && now.text == stale_text && now.kind == Judged::Kind::gone)
        ::unlink(path.c_str());
    ::unlink(breaker.c_str());
    return true;
}

} // namespace

std::optional<StickLock> StickLock::take(const fs::path& stick, Refusal& refusal, std::string& why) {
    const fs::path path = stick / lock_name;
    const Holder me{static_cast<long>(::getpid()), boot_id(), start_time(::getpid()), "", 0};
    for (int attempt = 0; attempt < 50; ++attempt) {
        int error = 0;
        if (create_exclusively(path, holder_text(me), error)) {
            // A breaker that a run killed while taking a lock over left is cleared with it.
            if (judge(breaker_of(path)).kind == Judged::Kind::gone)
                ::unlink(breaker_of(path).c_str());
            refusal = Refusal::none;
            return StickLock(path);
        }
        if (error != EEXIST) {
            refusal = Refusal::failed;
            why = path.string() + ": " + i18n::tr("cannot make the lock: {1}", {system_words(error)});
            return std::nullopt;
        }
        const Judged held = judge(path);
        if (held.kind == Judged::Kind::absent)
            continue; // removed meanwhile: try again
        if (held.kind == Judged::Kind::live) {
            refusal = Refusal::busy;
            why = path.string() + ": " +
                  (held.holder.pid > 0
                       ? i18n::tr("another dayplate command (process {1}) is changing this memory "
                                  "stick; nothing was changed: run again when it has finished",
                                  {std::to_string(held.holder.pid)})
                       : i18n::tr("the dayplate web page (its lock renewed {1} s ago) is changing "
                                  "this memory stick; nothing was changed: run again when it has "
                                  "finished; a lock a page closed part way left is taken over {2} "
                                  "s after it was renewed",
                                  {page_seconds(held.holder), std::to_string(page_lock_seconds)}));
            return std::nullopt;
        }
        if (held.kind != Judged::Kind::gone) {
            refusal = held.kind == Judged::Kind::unreadable ? Refusal::busy : Refusal::failed;
            why = blocking_words(path, held);
            return std::nullopt;
        }
        // Stale (its process is gone), or never written whole by a run killed at once.
        std::string blocked;
        if (!break_stale(path, held.text, blocked)) {
            if (!blocked.empty()) {
                refusal = Refusal::failed;
                why = blocked;
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    refusal = Refusal::busy;
    why = path.string() + ": " +
          i18n::tr("the lock keeps changing hands; nothing was changed: run again");
    return std::nullopt;
}

StickLock::StickLock(StickLock&& other) noexcept : path_(std::move(other.path_)) {
    other.path_.clear();
}

StickLock::~StickLock() {
    if (!path_.empty())
        ::unlink(path_.c_str());
}

std::vector<LockState> StickLock::describe(const fs::path& stick) {
    std::vector<LockState> out;
    for (const fs::path& path : {stick / lock_name, breaker_of(stick / lock_name)}) {
        const Judged j = judge(path);
        const bool lock = path.filename() == lock_name;
        switch (j.kind) {
        case Judged::Kind::absent: break;
        case Judged::Kind::live:
            out.push_back(
                {path, LockState::Kind::held,
                 j.holder.pid <= 0
                     ? i18n::tr("the stick's lock is held by the dayplate web page (its lock renewed "
                                "{1} s ago): the page is writing the stick now, so what follows may "
                                "be out of date; a lock a page closed part way left is taken over "
                                "{2} s after it was renewed",
                                {page_seconds(j.holder), std::to_string(page_lock_seconds)})
                 : lock ? i18n::tr("the stick's lock is held by process {1}: a command is changing "
                                   "the stick now, so what follows may be out of date",
                                   {std::to_string(j.holder.pid)})
                        : i18n::tr("a run is taking a lock over: process {1}: a command is changing "
                                   "the stick now, so what follows may be out of date",
                                   {std::to_string(j.holder.pid)})});
            break;
        case Judged::Kind::gone: {
            // What is known of the run: its process, or what the file holds instead.
            const bool page = j.holder.pid <= 0 && !j.holder.page.empty();
            const std::string run =
                j.holder.pid > 0 ? i18n::tr("process {1}, gone", {std::to_string(j.holder.pid)})
                : page           ? i18n::tr("its lock renewed {1} s ago",
                                            {std::to_string(page_age(j.holder))})
                : j.text.empty() ? i18n::tr("empty")
                                 : i18n::tr("not a lock's text");
            out.push_back({path, LockState::Kind::left,
                           page && lock
                               ? i18n::tr("a lock left by a web page closed part way ({1}); the "
                                          "next install, uninstall, import or holidays takes it "
                                          "over",
                                          {run})
                           : page ? i18n::tr("what a run left while it took a lock over left by a "
                                             "web page closed part way ({1}); the next install, "
                                             "uninstall, import or holidays removes it",
                                             {run})
                           : lock ? i18n::tr("a lock left by a run that was killed ({1}); the next "
                                             "install, uninstall, import or holidays takes it over",
                                             {run})
                                  : i18n::tr("what a run left while it took a lock over left by a "
                                             "run that was killed ({1}); the next install, "
                                             "uninstall, import or holidays removes it",
                                             {run})});
            break;
        }
        case Judged::Kind::unreadable:
        case Judged::Kind::not_a_file: {
            const std::string words = blocking_words(path, j);
            out.push_back({path, LockState::Kind::blocking,
                           i18n::tr("{1} (until then every install, uninstall, import and "
                                    "holidays refuses)",
                                    {words.substr(path.string().size() + 2)})});
            break;
        }
        }
    }
    return out;
}

} // namespace stickfs
