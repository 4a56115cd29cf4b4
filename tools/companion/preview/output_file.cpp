// O_NONBLOCK makes opening a FIFO fail (ENXIO) or return at once instead of waiting for a
// reader; the descriptor is then held to a regular file before anything is written.
#include "tools/companion/preview/output_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/companion/i18n/words.h"
#include "tools/companion/stickfs/stick_read.h"

namespace {

std::string refused(const std::string& path, const std::string& kind) {
    // kind is kind_of's English, which the callers compare; the reader gets it in their words.
    return i18n::tr("{1}: {2}, not a file: nothing is written there; name a file", {path, i18n::tr(kind.c_str())});
}

} // namespace

std::string output_problem(const std::string& path) {
    const std::string kind = stickfs::kind_of(path);
    if (kind == "nothing" || kind == "a file")
        return {};
    return refused(path, kind);
}

std::FILE* open_output(const std::string& path, std::string& error) {
    if (error = output_problem(path); !error.empty())
        return nullptr;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        const int e = errno;
        error = e == ENXIO ? refused(path, "a FIFO")
                           : i18n::tr("{1}: cannot open for writing: {2}", {path, std::strerror(e)});
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = refused(path, stickfs::kind_of(path));
        return nullptr;
    }
    // Truncated only now that it is known to be a regular file.
    if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        error = i18n::tr("{1}: cannot open for writing: {2}", {path, std::strerror(errno)});
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        error = i18n::tr("{1}: cannot open for writing: {2}", {path, std::strerror(errno)});
        ::close(fd);
    }
    return file;
}
