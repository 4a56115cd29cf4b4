// The stick's lock: STICK/dayplate.lock, a file created exclusively by the command that changes
// the stick and removed when it ends. It names its process (pid, the PC's boot id and the
// process's start time), so that a lock left by a killed run is known as stale and taken over,
// while a live one makes a second command stop at once.
//
// The web page writes a lock of its own form: it has no process to name, so it names itself and
// the time it wrote the lock ("page TOKEN", "time SECONDS" since the epoch), writes it again
// while it works, and its lock counts as held for page_lock_seconds after that time. A command
// neither takes it over nor writes while it is held.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace stickfs {

namespace fs = std::filesystem;

inline constexpr const char* lock_name = "dayplate.lock";
// How long a lock the page wrote counts as held after its time: a page renews it far more often
// while it writes, so one older than this was left by a page closed part way.
inline constexpr long page_lock_seconds = 60;

// A lock or its breaker as doctor reports it: the file and a whole sentence about it.
struct LockState {
    fs::path file;
    enum class Kind {
        held,     // a running command holds it
        left,     // a killed run left it: the next command takes it over
        blocking, // no command can take it over: message says what to do
    } kind = Kind::held;
    std::string message;
};

class StickLock {
  public:
    enum class Refusal {
        none,
        busy,   // another command holds it
        failed, // it cannot be made (a read-only stick, a missing folder)
    };

    // Takes the lock of the stick whose top folder is stick; on refusal, why says so by name.
    static std::optional<StickLock> take(const fs::path& stick, Refusal& refusal, std::string& why);

    StickLock(StickLock&& other) noexcept;
    StickLock& operator=(StickLock&&) = delete;
    ~StickLock(); // removes the lock file

    // What stands at the lock's name and its breaker's, for doctor: nothing when the stick is free.
    static std::vector<LockState> describe(const fs::path& stick);

  private:
    explicit StickLock(fs::path path) : path_(std::move(path)) {}
    fs::path path_; // empty once moved from
};

} // namespace stickfs
