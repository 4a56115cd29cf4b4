// POSIX calls with their errors in words; a partial file is never left behind by a failed write.
#include "tools/companion/stickfs/file_steps.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "tools/companion/i18n/words.h"
#include "tools/companion/stickfs/fault_hook.h"
#include "tools/companion/stickfs/system_words.h"

namespace stickfs {

namespace {

// "PATH: WORDS": words a whole sentence whose last place is the system's reason (errno), and
// whose first, when given, the other file of the step.
std::string failed(const char* words, const fs::path& path, const std::string& other = {}) {
    const std::string reason = system_words(errno);
    return path.string() + ": " +
           (other.empty() ? i18n::tr(words, {reason}) : i18n::tr(words, {other, reason}));
}

bool write_all(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string finish_file(int fd, const fs::path& path, const char* data, std::size_t size,
                        mode_t mode) {
    std::string why;
    if (step_fails(Step::write) || !write_all(fd, data, size))
        why = failed(N_("cannot write: {1}"), path);
    else if (::fchmod(fd, mode) != 0)
        why = failed(N_("cannot set the mode of: {1}"), path);
    else if (step_fails(Step::flush) || ::fsync(fd) != 0)
        why = failed(N_("cannot flush: {1}"), path);
    if (::close(fd) != 0 && why.empty())
        why = failed(N_("cannot write: {1}"), path);
    if (!why.empty())
        ::unlink(path.c_str());
    return why;
}

} // namespace

std::string write_new_file(const fs::path& path, const std::string& bytes, mode_t mode) {
    if (step_fails(Step::create))
        return failed(N_("cannot create: {1}"), path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return failed(N_("cannot create: {1}"), path);
    return finish_file(fd, path, bytes.data(), bytes.size(), mode);
}

std::string copy_to_new_file(const fs::path& from, const fs::path& to) {
    if (step_fails(Step::backup))
        return failed(N_("cannot keep a copy of {1} in: {2}"), to, from.string());
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (in < 0 || ::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        const std::string why = failed(N_("cannot read: {1}"), from);
        if (in >= 0)
            ::close(in);
        return why;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const std::string why = failed(N_("cannot read: {1}"), from);
            ::close(in);
            return why;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(in);
    return write_new_file(to, bytes, info.st_mode & 07777);
}

std::string make_folder(const fs::path& path) {
    if (step_fails(Step::create) || ::mkdir(path.c_str(), 0755) != 0)
        return failed(N_("cannot create the folder: {1}"), path);
    return "";
}

std::string rename_over(const fs::path& from, const fs::path& to) {
    if (step_fails(Step::rename) || ::rename(from.c_str(), to.c_str()) != 0)
        return failed(N_("cannot move {1} over: {2}"), to, from.filename().string());
    return "";
}

std::string flush_folder(const fs::path& folder) {
    if (step_fails(Step::flush))
        return failed(N_("cannot flush the folder: {1}"), folder);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return ""; // a folder that cannot be opened has nothing of ours to flush
    // Some file systems cannot flush a folder (EINVAL): their renames are then as safe as they get.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    const std::string why = ok ? "" : failed(N_("cannot flush the folder: {1}"), folder);
    ::close(fd);
    return why;
}

void remove_file_quietly(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        ::unlink(path.c_str());
}

void remove_folder_quietly(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return;
    std::error_code ignored;
    if (S_ISDIR(info.st_mode))
        fs::remove_all(path, ignored);
    else
        ::unlink(path.c_str());
}

void remove_empty_folder(const fs::path& path) {
    ::rmdir(path.c_str());
}

} // namespace stickfs
