// Reading a file from the stick (or any file a command is given) without ever waiting on it or
// growing without end: only a regular file is read, and only up to a limit (limits.h). A FIFO,
// a device such as /dev/zero, a folder or a file past its limit is refused at once, by name.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace stickfs {

namespace fs = std::filesystem;

struct ReadResult {
    enum class Kind {
        ok,
        missing,    // nothing of that name
        not_a_file, // a folder, a FIFO, a device, a socket
        too_large,  // past the limit: not read
        unreadable, // there, but the system refused (permission, an I/O error)
    } kind = Kind::missing;
    std::string bytes; // the whole file when ok
    std::string why;   // what is wrong, without the path, in the user's language: "a FIFO, not a file"

    bool ok() const { return kind == Kind::ok; }
    // "PATH: WHY", for a message
    std::string message(const fs::path& path) const { return path.string() + ": " + why; }
};

// Reads path (a symbolic link is followed) whole, when it is a regular file of at most limit
// bytes. Opening never blocks: a FIFO without a writer is refused as one with.
ReadResult read_file(const fs::path& path, std::size_t limit);

// What kind of thing stands at path: "nothing", "a file", "a FIFO", "a folder", "a device"... in
// English always, since callers tell them apart by it; a message says it through tr().
std::string kind_of(const fs::path& path);

// A data file of the stick read whole for the checker, and the name it is reported under.
struct DataFile {
    std::string path;      // as shown in findings
    bool present = false;  // something of that name is there
    bool readable = false; // a file, read whole
    std::string bytes;
    std::string problem; // when present but not readable: why, if more than "cannot be read"
};

DataFile read_data_file(const fs::path& path);

// Why a command cannot look into a folder: "no such folder", "not a folder" (in English, for
// callers to tell apart; tr() them to print) or "cannot be read (reason)" in the user's
// language; empty when it can list the folder and open what the folder holds.
std::string folder_problem(const fs::path& folder);

} // namespace stickfs
