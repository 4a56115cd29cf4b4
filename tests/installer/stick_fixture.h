// Small memory sticks in a temporary folder for the installer's tests, and the smallest module
// the module reader accepts: one segment holding the information record and the system
// library's export of the entry point and the record.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/temp_folder.h"

namespace stick_fixture {

namespace fs = std::filesystem;

inline void put_word(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(v >> (8 * i));
}
inline void put_half(std::string& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v);
    b[at + 1] = static_cast<char>(v >> 8);
}

// ELF header (52 bytes) and one program header (32), then the image at file offset 96:
// information record at 0 (52 bytes), the export entry at 64, its table at 80, the entry at 96.
inline std::string tiny_module(const std::string& name = "dayplate") {
    constexpr std::size_t image_at = 96, image_bytes = 100;
    std::string b(image_at + image_bytes, '\0');
    b.replace(0, 4,
              "\x7F"
              "ELF");
    b[4] = 1; // 32-bit
    b[5] = 1; // little-endian
    b[6] = 1;
    put_half(b, 16, 0xFFA0); // relocatable console module
    put_half(b, 18, 8);      // MIPS
    put_word(b, 20, 1);
    put_word(b, 24, 96); // entry
    put_word(b, 28, 52); // program headers
    put_half(b, 40, 52);
    put_half(b, 42, 32);
    put_half(b, 44, 1);
    put_half(b, 46, 40);
    put_word(b, 52, 1);           // PT_LOAD
    put_word(b, 56, image_at);    // offset
    put_word(b, 64, image_at);    // paddr: the record's offset in the file
    put_word(b, 68, image_bytes); // filesz
    put_word(b, 72, image_bytes); // memsz
    const std::size_t info = image_at;
    b[info + 3] = 1; // version 1.0
    b.replace(info + 4, name.size(), name);
    put_word(b, info + 36, 64); // exports
    put_word(b, info + 40, 80);
    put_word(b, info + 44, 96); // no imports
    put_word(b, info + 48, 96);
    const std::size_t exp = image_at + 64;
    put_word(b, exp + 4, 0x80000000);
    b[exp + 8] = 4;            // words
    b[exp + 9] = 1;            // variables
    put_half(b, exp + 10, 1);  // functions
    put_word(b, exp + 12, 80); // table
    const std::size_t table = image_at + 80;
    put_word(b, table, 0xD632ACDB);     // module_start
    put_word(b, table + 4, 0xF01D73A7); // module_info
    put_word(b, table + 8, 96);
    put_word(b, table + 12, 0);
    return b;
}

inline void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file under folder, relative path and bytes, for "nothing changed" checks.
inline std::string snapshot(const fs::path& folder) {
    std::string all;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files)
        all += p.lexically_relative(folder).string() +
               (fs::is_directory(p)      ? "/\n"
                : fs::is_regular_file(p) ? "\n" + read(p) + "\n"
                                         : " (not a file)\n"); // a FIFO would never end
    return all;
}

// A stick (PSP/ and seplugins/) and beside it the module and example data to install from.
struct Sticks {
    TempFolder temp{"dayplate-installer"};
    fs::path stick = temp.path() / "stick";
    fs::path module = temp.path() / "build" / "dayplate.prx";
    fs::path example = temp.path() / "example" / "dayplate";

    Sticks() {
        fs::create_directories(stick / "PSP" / "GAME");
        fs::create_directories(stick / "seplugins");
        write(module, tiny_module());
        write(example / "dayplate.ini", "TEXT_COLOR1=FF00FFFF\n");
        write(example / "msg_cd.txt", "[12/25]Christmas\n");
    }
};

} // namespace stick_fixture
