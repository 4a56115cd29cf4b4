// The journal's reader and the settling of what it says, on any bytes as STICK/dayplate.journal,
// over a stick that holds the user's files, temporaries of the program's form to act on, and a
// link out of the stick. Whatever the journal holds, nothing but the program's own names is
// touched: every file off the stick and every file of the user's on it keeps its bytes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "tools/companion/stickfs/change.h"
#include "tools/companion/stickfs/journal.h"

namespace {

namespace fs = std::filesystem;

void require(bool ok) {
    if (!ok)
        std::abort();
}

void write(const fs::path& path, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Kept {
    const char* path; // below the world's folder
    const char* bytes;
};

// Off the stick, and the user's own names on it (none a name the program writes).
constexpr Kept kept[] = {
    {"OFF/victim/f", "keep"},
    {"OFF/dayplate/msg01.txt", "off the stick"},
    {"OFF/dayplate/.msg01.txt.dayplate-tmp-new-1-1-abcdefgh", "off the stick, our form"},
    {"OFF/.dayplate.dayplate-tmp-old-1-1-abcdefgh/msg01.txt", "off the stick, our form"},
    {"STICK/PSP/GAME/save.dat", "a save"},
    {"STICK/PSP/dayplate.txt", "the user's"},
    {"STICK/seplugins/other.prx", "another plugin"},
    {"STICK/seplugins/.msg05.txt.backup", "the user's"},
    {"STICK/seplugins/photos.dayplate.tmp/p.jpg", "a photo"},
};

// Temporaries of the program's form for the journal to act on.
constexpr Kept ours[] = {
    {"STICK/seplugins/dayplate/msg05.txt", "[05]\n*May\n"},
    {"STICK/seplugins/dayplate/.msg05.txt.dayplate-tmp-new-1-1-abcdefgh", "new May"},
    {"STICK/seplugins/dayplate/.msg05.txt.dayplate-tmp-backup-1-2-abcdefgh", "old May"},
    {"STICK/seplugins/.dayplate.dayplate-tmp-new-1-3-abcdefgh/msg01.txt", "new January"},
    {"STICK/seplugins/vsh.txt", "ms0:/seplugins/a.prx 1\r\n"},
    {"STICK/seplugins/.vsh.txt.dayplate-tmp-new-1-4-abcdefgh", "new list"},
};

const fs::path& world() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "dayplate-fuzz-journal-XXXXXX").string();
        require(::mkdtemp(pattern.data()) != nullptr);
        return fs::path(pattern);
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& w = world();
    std::error_code ec;
    fs::remove_all(w / "STICK", ec);
    fs::remove_all(w / "OFF", ec);
    for (const Kept& k : kept)
        write(w / k.path, k.bytes);
    for (const Kept& k : ours)
        write(w / k.path, k.bytes);
    fs::create_directory_symlink(w / "OFF", w / "STICK" / "seplugins" / "away", ec);
    fs::create_directory_symlink("../OFF", w / "STICK" / "seplugins" / "up", ec);
    write(w / "STICK" / stickfs::journal_name,
          std::string(reinterpret_cast<const char*>(data), size));

    std::string why;
    auto change = stickfs::Change::begin(w / "STICK", why);
    change.reset();
    for (const Kept& k : kept)
        require(read(w / k.path) == k.bytes);
    require(fs::is_symlink(w / "STICK" / "seplugins" / "away", ec));
    return 0;
}
