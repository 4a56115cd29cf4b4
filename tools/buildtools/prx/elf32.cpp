// ELF parsing with bounds checks throughout.
#include "tools/buildtools/prx/elf32.h"

#include <fstream>
#include <iterator>

namespace elf {

// Builds the value byte by byte, so neither the host's byte order nor the alignment of the offset
// matters. There is no range check: the caller must know that at + 3 lies inside the vector.
std::uint32_t load_word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

std::uint16_t load_half(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Overwrites four bytes that must already exist, since the vector is not grown. 0x12345678 is
// stored as 78 56 34 12.
void store_word(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

namespace {

// The sum is taken in 64 bits because the fields come from 32-bit words: 0xFFFFFFF0 + 0x20 would
// wrap to 0x10 and pass. An empty range ending exactly at the end of the file fits.
bool fits(const File& file, std::uint64_t offset, std::uint64_t size) {
    return offset + size <= file.bytes.size();
}

// The offset is relative to the table, and the terminating zero must lie inside the table too. On
// failure out may hold the characters read so far.
bool read_string(const File& file, const Section& table, std::uint32_t at, std::string& out) {
    std::uint64_t start = std::uint64_t{table.offset} + at;
    std::uint64_t end = std::uint64_t{table.offset} + table.size;
    if (at >= table.size || end > file.bytes.size())
        return false;
    out.clear();
    for (std::uint64_t i = start; i < end; ++i) {
        if (file.bytes[i] == 0)
            return true;
        out.push_back(static_cast<char>(file.bytes[i]));
    }
    return false;
}

bool parse_header(File& file, std::string& why) {
    const auto& b = file.bytes;
    // The size test comes first so that the fixed header offsets read below, up to byte 51, exist.
    if (b.size() < 52 || b[0] != 0x7F || b[1] != 'E' || b[2] != 'L' || b[3] != 'F') {
        why = "not an ELF file";
        return false;
    }
    // Byte 4 is the ELF class, where 1 means 32-bit, and byte 5 the data encoding, where 1 means
    // little-endian.
    if (b[4] != 1 || b[5] != 1) {
        why = "not a 32-bit little-endian ELF file";
        return false;
    }
    Header& h = file.header;
    h.type = load_half(b, 16);
    h.machine = load_half(b, 18);
    h.entry = load_word(b, 24);
    h.phoff = load_word(b, 28);
    h.shoff = load_word(b, 32);
    h.flags = load_word(b, 36);
    h.phnum = load_half(b, 44);
    h.shnum = load_half(b, 48);
    h.shstrndx = load_half(b, 50);
    // Program headers take 32 bytes and section headers 40. parse_sections and parse_segments load
    // from these tables without further checks and rely on this test.
    if (!fits(file, h.phoff, std::uint64_t{h.phnum} * 32) ||
        !fits(file, h.shoff, std::uint64_t{h.shnum} * 40)) {
        why = "header tables lie outside the file";
        return false;
    }
    return true;
}

// Works in two passes, because the section holding the names may come after sections that need it.
bool parse_sections(File& file, std::string& why) {
    const auto& b = file.bytes;
    for (std::uint32_t i = 0; i < file.header.shnum; ++i) {
        std::size_t at = file.header.shoff + 40 * i;
        Section s{};
        s.type = load_word(b, at + 4);
        s.flags = load_word(b, at + 8);
        s.address = load_word(b, at + 12);
        s.offset = load_word(b, at + 16);
        s.size = load_word(b, at + 20);
        s.link = load_word(b, at + 24);
        s.info = load_word(b, at + 28);
        s.align = load_word(b, at + 32);
        s.entsize = load_word(b, at + 36);
        // A nobits section occupies no bytes in the file, so its offset and size describe memory
        // only. Section 0 is the reserved null entry and has no data to check.
        if (s.type != sht_nobits && i != 0 && !fits(file, s.offset, s.size)) {
            why = "section " + std::to_string(i) + " lies outside the file";
            return false;
        }
        file.sections.push_back(s);
    }
    // A file without section headers is accepted, and its name table index is then ignored.
    if (file.header.shnum == 0)
        return true;
    if (file.header.shstrndx >= file.sections.size()) {
        why = "no section name table";
        return false;
    }
    const Section names = file.sections[file.header.shstrndx];
    for (std::size_t i = 1; i < file.sections.size(); ++i) {
        std::uint32_t at = load_word(b, file.header.shoff + 40 * i);
        if (!read_string(file, names, at, file.sections[i].name)) {
            why = "bad name of section " + std::to_string(i);
            return false;
        }
    }
    return true;
}

// Loads the eight words in the order of Segment's fields. Segment contents are not compared with
// the file size here, so code that reads them first tests offset + filesz, as read_module_record
// does.
void parse_segments(File& file) {
    for (std::uint32_t i = 0; i < file.header.phnum; ++i) {
        std::size_t at = file.header.phoff + 32 * i;
        const auto& b = file.bytes;
        file.segments.push_back({load_word(b, at), load_word(b, at + 4), load_word(b, at + 8),
                                 load_word(b, at + 12), load_word(b, at + 16),
                                 load_word(b, at + 20), load_word(b, at + 24),
                                 load_word(b, at + 28)});
    }
}

// Reads the first symbol table and stops. A file without one succeeds with no symbols.
bool parse_symbols(File& file, std::string& why) {
    for (const Section& table : file.sections) {
        if (table.type != sht_symtab)
            continue;
        // The link field of a symbol table is the section index of its string table.
        if (table.link >= file.sections.size()) {
            why = "symbol table without a string table";
            return false;
        }
        const Section strings = file.sections[table.link];
        // Each entry takes 16 bytes. The null entry at the start is stored as well, so a symbol
        // number in a relocation is directly an index into file.symbols.
        for (std::uint32_t at = table.offset; at + 16 <= table.offset + table.size; at += 16) {
            Symbol s{};
            if (!read_string(file, strings, load_word(file.bytes, at), s.name)) {
                why = "bad symbol name";
                return false;
            }
            s.value = load_word(file.bytes, at + 4);
            s.size = load_word(file.bytes, at + 8);
            s.info = file.bytes[at + 12];
            s.shndx = load_half(file.bytes, at + 14);
            file.symbols.push_back(s);
        }
        return true;
    }
    return true;
}

} // namespace

// Starts from an empty File, so one object can be reused without keeping sections or symbols of
// the previous file. After a failure it may be partly filled.
bool read_file(const std::string& path, File& file, std::string& error) {
    file = File{};
    file.path = path;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read";
        return false;
    }
    file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::string why;
    // The order matters: the header gives the table offsets and counts, and the symbols are found
    // through the parsed sections. The first failure stops the chain and supplies the reason.
    if (!parse_header(file, why) || !parse_sections(file, why) || !parse_symbols(file, why)) {
        error = path + ": " + why;
        return false;
    }
    parse_segments(file);
    return true;
}

// Expects a section from a file that read_file accepted, since that is where its range was
// checked. A section shorter than 8 bytes gives no records.
std::vector<Rel> rel_records(const File& file, const Section& section) {
    std::vector<Rel> records;
    for (std::uint32_t at = section.offset; at + 8 <= section.offset + section.size; at += 8)
        records.push_back({load_word(file.bytes, at), load_word(file.bytes, at + 4)});
    return records;
}

} // namespace elf
