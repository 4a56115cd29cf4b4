// File services on a host folder that stands for the memory stick "ms0:/".
// Nothing a path says reaches outside that folder: other devices, ".." and symbolic links that
// resolve outside it are refused. Names match regardless of letter case, as on the stick's FAT
// file system. Opens, seeks, reads and closes let other threads run: each takes virtual time.
#include "platform/io.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/console_state.h"

namespace sim::detail {
namespace {

constexpr int open_read_only = 1;
constexpr int open_access_mask = 3; // read-only, write-only, read-write
constexpr int whence_set = 0, whence_current = 1, whence_end = 2;
constexpr std::size_t max_open_files = 64;
constexpr std::size_t max_path_chars = 255;
constexpr SceUID first_descriptor = 0x05000001;
// What each call costs in virtual time, as the emulator stage measures the same calls on the
// console's clock (scripts/stages/50-emulator.sh prints the figures): every call about 6 us of
// its own; an open 10 ms more, whether the file exists or not; a close 100 us more; a read the
// larger of 100 us and 1 us per 100 bytes more (64 bytes: 106 us, 16 KB: 169, 64 KB: 661,
// 1 MB: 10,491); a seek 7 us in all.
enum class IoCall { open, seek, read, close };
constexpr std::uint64_t io_call_us = 6;
constexpr std::uint64_t open_us = 10081;
constexpr std::uint64_t close_us = 100;
constexpr std::uint64_t read_least_us = 100;
constexpr std::uint64_t read_bytes_per_us = 100;
constexpr std::uint64_t seek_us = 7;

// The plugin reads a file whole and works through it right after closing it; on the console
// that takes CPU time, during which threads of its priority or lower wait. 0.4 us a byte is what
// the emulator stage's cases fit best with (start-up and the midnight reloads).
constexpr std::uint64_t parse_ns_per_byte = 400;

std::uint64_t parse_cost_us(std::uint64_t bytes) {
    return bytes * parse_ns_per_byte / 1000;
}

std::uint64_t io_cost_us(IoCall call, std::uint64_t bytes) {
    switch (call) {
    case IoCall::open:
        return io_call_us + open_us;
    case IoCall::seek:
        return seek_us;
    case IoCall::read:
        return io_call_us + std::max(read_least_us, bytes / read_bytes_per_us);
    case IoCall::close:
        return io_call_us + close_us;
    }
    return 0;
}

constexpr char device_prefix[] = "ms0:";

// The path inside the memory stick, components joined by '/', or empty if it is refused.
// Accepts "ms0:/a/b" from the plugin; `allow_relative` also accepts "a/b" (test controls).
std::string stick_key(const std::string& path, bool allow_relative, int* error_out) {
    std::string rest;
    if (path.compare(0, sizeof device_prefix - 1, device_prefix) == 0) {
        rest = path.substr(sizeof device_prefix - 1);
    } else if (allow_relative && path.find(':') == std::string::npos) {
        rest = path;
    } else {
        *error_out = error(error_no_device);
        return {};
    }
    std::string key;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find('/', start);
        if (end == std::string::npos)
            end = rest.size();
        std::string part = rest.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == ".." || part.find('\\') != std::string::npos) {
            *error_out = error(error_io_not_found);
            return {};
        }
        key += key.empty() ? part : "/" + part;
    }
    if (key.empty())
        *error_out = error(error_io_is_directory);
    return key;
}

// Faults name a file whatever the case of the path that opens it.
std::string fault_key(std::string key) {
    for (char& ch : key)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return key;
}

// The name in `folder` that matches `name` regardless of case: the exact name if it exists,
// otherwise the first match in byte order (so the choice never depends on directory order).
std::string find_entry(const std::string& folder, const std::string& name) {
    struct stat info {};
    if (::lstat((folder + "/" + name).c_str(), &info) == 0)
        return name;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return {};
    std::string best;
    while (dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, name.c_str()) == 0 &&
            (best.empty() || entry->d_name < best))
            best = entry->d_name;
    }
    ::closedir(dir);
    return best;
}

// The host path of a stick key, matching each component regardless of case; empty if missing.
std::string host_path_of(const std::string& root, const std::string& key) {
    std::string path = root;
    std::size_t start = 0;
    while (start < key.size()) {
        std::size_t end = std::min(key.find('/', start), key.size());
        std::string found = find_entry(path, key.substr(start, end - start));
        if (found.empty())
            return {};
        path += "/" + found;
        start = end + 1;
    }
    return path;
}

bool inside_stick(const std::string& resolved, const std::string& root) {
    return resolved.size() > root.size() && resolved.compare(0, root.size(), root) == 0 &&
           resolved[root.size()] == '/';
}

FileFault fault_for(const std::string& key) {
    auto& faults = console().file_faults;
    auto it = faults.find(key);
    return it == faults.end() ? FileFault{} : it->second;
}

void close_all() {
    for (auto& [fd, file] : console().files)
        if (file.host_fd >= 0)
            ::close(file.host_fd);
    console().files.clear();
}

// The call takes virtual time on a simulated thread, during which other threads run.
void charge_io(IoCall call, std::uint64_t bytes = 0) {
    SimThread* self = calling_thread();
    if (self == nullptr)
        return;
    self->wait = WaitKind::file_read;
    self->wake_at = console().now_us + io_cost_us(call, bytes);
    self->run = RunState::waiting;
    block_current(*self);
}

int unused_error = 0;

std::string key_or_abort(const std::string& path) {
    int unused = 0;
    std::string key = stick_key(path, true, &unused);
    if (key.empty())
        fatal("file fault control given a path outside the memory stick");
    return fault_key(key);
}

// A file of Config::stick_files: read from memory, so that it is never on the PC's disk.
SceUID open_in_memory(const std::string& key) {
    Console& c = console();
    const std::string* bytes = nullptr;
    for (const auto& [name, contents] : c.config.stick_files)
        if (fault_key(stick_key(name, true, &unused_error)) == fault_key(key))
            bytes = &contents;
    if (bytes == nullptr)
        return error(error_io_not_found);
    if (c.files.size() >= max_open_files)
        return error(error_io_too_many_open);
    SceUID fd = c.next_fd++;
    c.files[fd] = OpenFile{-1, fault_key(key), 0, bytes, 0};
    return fd;
}

} // namespace

void reset_files() {
    Console& c = console();
    close_all();
    c.next_fd = first_descriptor;
    c.file_faults.clear();
    c.stick_root.clear();
    if (c.config.memory_stick.empty())
        return;
    char resolved[PATH_MAX];
    if (::realpath(c.config.memory_stick.c_str(), resolved) != nullptr)
        c.stick_root = resolved;
}

} // namespace sim::detail

using namespace sim::detail;

extern "C" SceUID sceIoOpen(const char* path, int flags, int mode) {
    (void)mode; // permissions only matter when creating, and nothing is created
    Console& c = console();
    charge_io(IoCall::open);
    if (call_fails(Service::open))
        return error(error_io_failed);
    if (path == nullptr)
        return error(error_io_invalid);
    if (std::strlen(path) > max_path_chars)
        return error(error_io_name_too_long);
    if ((flags & open_access_mask) != open_read_only || (flags & ~open_access_mask) != 0)
        return error(error_io_read_only);
    int refusal = error(error_io_not_found);
    std::string key = stick_key(path, false, &refusal);
    if (key.empty())
        return refusal;
    if (!c.config.stick_files.empty())
        return open_in_memory(key);
    if (c.stick_root.empty())
        return error(error_io_not_found);

    std::string host_path = host_path_of(c.stick_root, key);
    char resolved[PATH_MAX];
    if (host_path.empty() || ::realpath(host_path.c_str(), resolved) == nullptr)
        return error(error_io_not_found);
    if (!inside_stick(resolved, c.stick_root))
        return error(error_io_not_found);
    struct stat info {};
    if (::stat(resolved, &info) != 0)
        return error(error_io_not_found);
    if (S_ISDIR(info.st_mode))
        return error(error_io_is_directory);
    if (!S_ISREG(info.st_mode))
        return error(error_io_denied);
    if (c.files.size() >= max_open_files)
        return error(error_io_too_many_open);
    int host_fd = ::open(resolved, O_RDONLY | O_CLOEXEC);
    if (host_fd < 0)
        return error(errno == EACCES ? error_io_denied : error_io_not_found);
    SceUID fd = c.next_fd++;
    c.files[fd] = OpenFile{host_fd, fault_key(key)};
    return fd;
}

extern "C" std::int64_t sceIoLseek(SceUID fd, std::int64_t offset, int whence) {
    charge_io(IoCall::seek);
    if (call_fails(Service::seek))
        return error(error_io_failed);
    auto it = console().files.find(fd);
    if (it == console().files.end())
        return error(error_io_bad_descriptor);
    static constexpr int host_whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    static_assert(whence_set == 0 && whence_current == 1 && whence_end == 2);
    if (whence < whence_set || whence > whence_end)
        return error(error_io_invalid);
    OpenFile& file = it->second;
    if (file.memory != nullptr) {
        const std::int64_t from[] = {0, static_cast<std::int64_t>(file.position),
                                     static_cast<std::int64_t>(file.memory->size())};
        if (offset < -from[whence])
            return error(error_io_invalid);
        file.position = static_cast<std::uint64_t>(from[whence] + offset);
        return static_cast<std::int64_t>(file.position);
    }
    off_t position = ::lseek(file.host_fd, offset, host_whence[whence]);
    if (position < 0)
        return error(error_io_invalid);
    return position;
}

extern "C" int sceIoRead(SceUID fd, void* buffer, SceSize size) {
    const bool injected = call_fails(Service::read);
    auto it = console().files.find(fd);
    if (it == console().files.end())
        return error(error_io_bad_descriptor);
    if (buffer == nullptr && size != 0)
        return error(error_io_invalid);
    FileFault fault = fault_for(it->second.key);
    int host_fd = it->second.host_fd;
    const ReadFailure how = injected ? read_failure_kind() : ReadFailure::error;
    if (fault.unreadable || (injected && how == ReadFailure::error)) {
        charge_io(IoCall::read, 0);
        return error(error_io_failed);
    }
    std::size_t wanted = size;
    if (injected)
        wanted = how == ReadFailure::nothing ? 0 : size / 2;
    if (fault.read_cap >= 0)
        wanted = std::min<std::size_t>(wanted, static_cast<std::size_t>(fault.read_cap));
    wanted = std::min<std::size_t>(wanted, INT_MAX);
    std::size_t done = 0;
    if (const std::string* memory = it->second.memory) {
        const std::uint64_t at = std::min<std::uint64_t>(it->second.position, memory->size());
        done = std::min<std::size_t>(wanted, memory->size() - at);
        if (done > 0)
            std::memcpy(buffer, memory->data() + at, done);
        it->second.position = at + done;
        wanted = done;
    }
    while (done < wanted) {
        ssize_t got = ::read(host_fd, static_cast<char*>(buffer) + done, wanted - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            charge_io(IoCall::read, done);
            return error(error_io_failed);
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    // The data is in place when the call is made; the caller then waits out the transfer.
    it->second.bytes_read += done;
    charge_io(IoCall::read, done);
    return static_cast<int>(done);
}

extern "C" int sceIoClose(SceUID fd) {
    charge_io(IoCall::close);
    auto& files = console().files;
    auto it = files.find(fd);
    if (it == files.end())
        return error(error_io_bad_descriptor);
    if (it->second.host_fd >= 0)
        ::close(it->second.host_fd);
    const std::uint64_t parsed = it->second.bytes_read;
    files.erase(it);
    if (SimThread* self = calling_thread())
        hold_cpu(*self, parse_cost_us(parsed));
    return 0;
}

namespace sim {

void make_unreadable(const std::string& path) {
    detail::console().file_faults[detail::key_or_abort(path)].unreadable = true;
}

void cap_reads(const std::string& path, std::uint32_t max_bytes) {
    detail::console().file_faults[detail::key_or_abort(path)].read_cap = max_bytes;
}

int open_file_count() {
    return static_cast<int>(detail::console().files.size());
}

} // namespace sim
