// Open without blocking, check the open file's own type, read at most limit + 1 bytes.
#include "tools/companion/stickfs/stick_read.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/companion/i18n/words.h"
#include "tools/companion/stickfs/limits.h"
#include "tools/companion/stickfs/system_words.h"

namespace stickfs {

namespace {

std::string size_words(std::size_t bytes) {
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return std::to_string(bytes / (1024 * 1024)) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes / 1024) + " KiB";
    return i18n::tr("{1} bytes", {std::to_string(bytes)});
}

// What stands there, as kind_of names it (a name callers compare, so never translated), and
// the reader's sentence for it in the user's language.
struct ModeWords {
    const char* kind;
    const char* not_a_file;
};

ModeWords mode_words(mode_t mode) {
    if (S_ISDIR(mode))
        return {N_("a folder"), N_("a folder, not a file")};
    if (S_ISFIFO(mode))
        return {N_("a FIFO"), N_("a FIFO, not a file")};
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return {N_("a device"), N_("a device, not a file")};
    if (S_ISSOCK(mode))
        return {N_("a socket"), N_("a socket, not a file")};
    return {N_("not a regular file"), N_("not a regular file, not a file")};
}

// Not there at all, as opposed to there but out of reach (no permission, an I/O error).
bool not_found(const std::error_code& error) {
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

} // namespace

std::string kind_of(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return "nothing";
    return S_ISREG(info.st_mode) ? "a file" : mode_words(info.st_mode).kind;
}

ReadResult read_file(const fs::path& path, std::size_t limit) {
    ReadResult r;
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR) {
            r.kind = ReadResult::Kind::missing;
            r.why = i18n::tr("no such file");
        } else if (e == EISDIR) {
            r.kind = ReadResult::Kind::not_a_file;
            r.why = i18n::tr("a folder, not a file");
        } else if (e == ENXIO) { // a FIFO or socket opened for reading with no one there
            r.kind = ReadResult::Kind::not_a_file;
            r.why = i18n::tr(mode_words(S_IFIFO).not_a_file);
        } else {
            r.kind = ReadResult::Kind::unreadable;
            r.why = i18n::tr("cannot be read: {1}", {system_words(e)});
        }
        return r;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        r.kind = ReadResult::Kind::not_a_file;
        r.why = i18n::tr(mode_words(info.st_mode).not_a_file);
        ::close(fd);
        return r;
    }
    if (static_cast<std::uint64_t>(info.st_size) > limit) {
        r.kind = ReadResult::Kind::too_large;
        r.why = i18n::tr("larger than {1} ({2} bytes): not read",
                         {size_words(limit), std::to_string(info.st_size)});
        ::close(fd);
        return r;
    }
    // A regular file reads as it is; the non-blocking flag is dropped all the same.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            r.kind = ReadResult::Kind::unreadable;
            r.why = i18n::tr("cannot be read: {1}", {system_words(errno)});
            ::close(fd);
            return r;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
        // Grown while being read: read on up to the limit, no further.
        if (done == bytes.size() && bytes.size() <= limit)
            bytes.resize(std::min(limit + 1, bytes.size() * 2 + 4096));
    }
    ::close(fd);
    if (done > limit) {
        r.kind = ReadResult::Kind::too_large;
        r.why = i18n::tr("larger than {1}: not read", {size_words(limit)});
        return r;
    }
    bytes.resize(done);
    r.kind = ReadResult::Kind::ok;
    r.bytes = std::move(bytes);
    return r;
}

DataFile read_data_file(const fs::path& path) {
    DataFile file;
    file.path = path.string();
    ReadResult r = read_file(path, max_data_file_bytes);
    file.present = r.kind != ReadResult::Kind::missing;
    file.readable = r.ok();
    if (r.kind == ReadResult::Kind::not_a_file || r.kind == ReadResult::Kind::too_large)
        file.problem = r.why;
    file.bytes = std::move(r.bytes);
    return file;
}

std::string folder_problem(const fs::path& folder) {
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (error && !not_found(error))
        return i18n::tr("cannot be read ({1})", {system_words(error)});
    if (!fs::exists(status))
        return N_("no such folder");
    if (!fs::is_directory(status))
        return N_("not a folder");
    // Listing needs read permission, opening the files in it search permission.
    fs::directory_iterator listing(folder, error);
    if (!error)
        (void)fs::status(folder / ".", error);
    if (error)
        return i18n::tr("cannot be read ({1})", {system_words(error)});
    return "";
}

} // namespace stickfs
