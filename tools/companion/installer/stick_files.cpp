// Finding names on the stick and writing to it.
#include "tools/companion/installer/stick_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "tools/companion/installer/plugin_list.h"

namespace installer {

// Looks up names on the stick without regard to case, reads whole files, makes single changes to
// files and folders, and decides whether a folder is a stick's top folder. Failures come back as
// values: an empty optional, or false with a reason that starts with the path. A lookup tries the
// exact spelling first, then scans the folder and returns the name as stored there. The stick
// check relies on that lookup, so "psp" passes for "PSP".
std::optional<fs::path> find_entry(const fs::path& folder, const std::string& name) {
    std::error_code error;
    if (fs::exists(folder / name, error))
        return folder / name;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (same_ignoring_case(it->path().filename().string(), name))
            return it->path();
    }
    return std::nullopt;
}

std::optional<std::string> read_bytes(const fs::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    // A short read ends the loop for both end of file and error; only ferror tells them apart, so
    // a partial read is never returned as the whole file.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return bytes;
}

// Success means that all bytes were written and fsync accepted them. Opening empties an existing
// file first, so after a failure the path may hold only the start of bytes.
bool StickWriter::write_file(const fs::path& path, const std::string& bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = path.string() + ": cannot write: " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Kept before fsync and close can overwrite errno. The message uses it when the loop stopped
    // early, and fsync's own error when every byte was written.
    const int saved = errno;
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    const int sync_errno = errno;
    ::close(fd);
    if (!ok) {
        error = path.string() +
                ": cannot write: " + std::strerror(done == bytes.size() ? sync_errno : saved);
        return false;
    }
    return true;
}

bool StickWriter::rename(const fs::path& from, const fs::path& to, std::string& error) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        error = to.string() + ": cannot replace: " + std::strerror(errno);
        return false;
    }
    return true;
}

bool StickWriter::create_folder(const fs::path& path, std::string& error) {
    std::error_code ec;
    // An existing folder makes create_directory return false with no error code, so it is refused
    // here too, as "it exists".
    if (!fs::create_directory(path, ec)) {
        error = path.string() +
                ": cannot create the folder: " + (ec ? ec.message() : std::string("it exists"));
        return false;
    }
    return true;
}

void StickWriter::remove(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

std::optional<std::string> not_a_stick(const fs::path& root) {
    std::error_code error;
    if (!fs::is_directory(root, error)) {
        if (error && error != std::errc::no_such_file_or_directory)
            return root.string() + ": error: cannot read the folder: " + error.message();
        return root.string() + (fs::exists(root, error)
                                    ? ": error: a file, not a memory-stick folder"
                                    : ": error: no such memory-stick folder");
    }
    // Opening the listing exposes an unreadable folder, which the lookups below would otherwise
    // report as holding neither name.
    if (fs::directory_iterator list(root, error); error)
        return root.string() + ": error: cannot read the folder: " + error.message();
    if (find_entry(root, "seplugins") || find_entry(root, "PSP"))
        return std::nullopt;
    // A trailing slash leaves filename() empty: "/media/seplugins/" gives "seplugins" through its
    // parent path.
    const std::string name =
        root.filename().empty() ? root.parent_path().filename().string() : root.filename().string();
    if (same_ignoring_case(name, "seplugins") || find_entry(root, "vsh.txt") ||
        find_entry(root, "plugins.txt"))
        return root.string() + ": error: this is the plugin folder; give the memory stick's top "
                               "folder, the one that holds seplugins/";
    if (same_ignoring_case(name, "dayplate") || find_entry(root, "dayplate.ini"))
        return root.string() + ": error: this is the data folder; give the memory stick's top "
                               "folder, the one that holds seplugins/";
    return root.string() + ": error: not a memory stick: it holds neither PSP/ nor seplugins/";
}

} // namespace installer
