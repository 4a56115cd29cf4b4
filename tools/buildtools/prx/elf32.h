// Reading 32-bit little-endian ELF files: headers, sections, symbols and REL records, every
// offset checked against the file's size so that a damaged file is an error, never a crash.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace elf {

inline constexpr std::uint32_t sht_progbits = 1;
inline constexpr std::uint32_t sht_symtab = 2;
inline constexpr std::uint32_t sht_strtab = 3;
inline constexpr std::uint32_t sht_nobits = 8;
inline constexpr std::uint32_t sht_rel = 9;
inline constexpr std::uint32_t sht_psp_rel = 0x700000A0; // the console's relocation tables
inline constexpr std::uint32_t shf_alloc = 2;
inline constexpr std::uint16_t shn_undef = 0;
inline constexpr std::uint16_t shn_abs = 0xFFF1;
inline constexpr std::uint32_t pt_load = 1;
inline constexpr std::uint16_t et_psp_prx = 0xFFA0; // a relocatable console module

// MIPS relocation types the module may carry.
inline constexpr std::uint8_t r_mips_none = 0;
inline constexpr std::uint8_t r_mips_32 = 2;
inline constexpr std::uint8_t r_mips_26 = 4;
inline constexpr std::uint8_t r_mips_hi16 = 5;
inline constexpr std::uint8_t r_mips_lo16 = 6;
inline constexpr std::uint8_t r_mips_gprel16 = 7;
inline constexpr std::uint8_t r_mips_pc16 = 10;
inline constexpr std::uint8_t r_mips_jalr = 37;

struct Header {
    std::uint16_t type;
    std::uint16_t machine;
    std::uint32_t entry;
    std::uint32_t phoff;
    std::uint32_t shoff;
    std::uint32_t flags;
    std::uint16_t phnum;
    std::uint16_t shnum;
    std::uint16_t shstrndx;
};

struct Section {
    std::string name;
    std::uint32_t type;
    std::uint32_t flags;
    std::uint32_t address;
    std::uint32_t offset;
    std::uint32_t size;
    std::uint32_t link;
    std::uint32_t info;
    std::uint32_t align;
    std::uint32_t entsize;
};

struct Segment {
    std::uint32_t type;
    std::uint32_t offset;
    std::uint32_t vaddr;
    std::uint32_t paddr;
    std::uint32_t filesz;
    std::uint32_t memsz;
    std::uint32_t flags;
    std::uint32_t align;
};

struct Symbol {
    std::string name;
    std::uint32_t value;
    std::uint32_t size;
    std::uint8_t info;
    std::uint16_t shndx;
};

struct Rel {
    std::uint32_t offset;
    std::uint32_t info;
};

struct File {
    std::string path;
    std::vector<std::uint8_t> bytes;
    Header header{};
    std::vector<Section> sections;
    std::vector<Segment> segments;
    std::vector<Symbol> symbols; // of the first symbol table; empty without one
};

// Reads and parses path. On failure returns false with error = "path: reason".
bool read_file(const std::string& path, File& file, std::string& error);

// REL records of a section of type sht_rel or sht_psp_rel (8 bytes each).
std::vector<Rel> rel_records(const File& file, const Section& section);

std::uint32_t load_word(const std::vector<std::uint8_t>& bytes, std::size_t at);
void store_word(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);
std::uint16_t load_half(const std::vector<std::uint8_t>& bytes, std::size_t at);

} // namespace elf
