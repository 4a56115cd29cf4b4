// errno values with the C library's words for them, marked for the catalogue. A row is used only
// when the library's own words are the row's, so English output is always strerror's.
#include "tools/companion/stickfs/system_words.h"

#include <cerrno>
#include <cstring>

#include "tools/companion/i18n/words.h"

namespace stickfs {

namespace {

struct Reason {
    int number;
    const char* words; // as glibc's strerror gives them
};

constexpr Reason reasons[] = {
    {EPERM, N_("Operation not permitted")},
    {ENOENT, N_("No such file or directory")},
    {EIO, N_("Input/output error")},
    {ENXIO, N_("No such device or address")},
    {EACCES, N_("Permission denied")},
    {EBUSY, N_("Device or resource busy")},
    {EEXIST, N_("File exists")},
    {EXDEV, N_("Invalid cross-device link")},
    {ENOTDIR, N_("Not a directory")},
    {EISDIR, N_("Is a directory")},
    {ENOSPC, N_("No space left on device")},
    {EROFS, N_("Read-only file system")},
    {ENAMETOOLONG, N_("File name too long")},
    {ENOTEMPTY, N_("Directory not empty")},
    {ELOOP, N_("Too many levels of symbolic links")},
    {EDQUOT, N_("Disk quota exceeded")},
};

} // namespace

std::string system_words(int error_number) {
    const char* said = std::strerror(error_number);
    for (const Reason& r : reasons)
        if (r.number == error_number && std::strcmp(said, r.words) == 0)
            return i18n::tr(r.words);
    return said;
}

std::string system_words(const std::error_code& error) {
    if (error.category() == std::system_category() || error.category() == std::generic_category())
        return system_words(error.value());
    return error.message();
}

} // namespace stickfs
