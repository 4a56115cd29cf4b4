// Walking the module information record and its tables, every address checked.
#include "tools/buildtools/prx/module_record.h"

namespace {

// Four bytes of attributes and version, 28 of name, then five words from offset 32: gp and the
// start and end of the export and import tables. That makes 4 + 28 + 20 = 52.
constexpr std::uint32_t info_bytes = 52;
constexpr std::uint32_t name_bytes = 28;

// Translates image addresses to file positions. The size is the part of the segment stored in the
// file, so addresses in the zero-filled tail count as outside. It refers to the file's bytes
// without owning them, so the file must outlive it.
struct Image {
    const std::vector<std::uint8_t>& bytes;
    std::uint32_t offset; // of address 0 in the file
    std::uint32_t size;

    bool has(std::uint32_t address, std::uint32_t n) const {
        return std::uint64_t{address} + n <= size;
    }
    // Does no check of its own: callers test the address with has first.
    std::uint32_t word(std::uint32_t address) const {
        return elf::load_word(bytes, offset + address);
    }
    std::uint8_t byte(std::uint32_t address) const { return bytes[offset + address]; }
    // Succeeds only when a zero is found within limit bytes and inside the image. With a limit of
    // 28 the longest accepted text has 27 characters.
    bool text(std::uint32_t address, std::uint32_t limit, std::string& out) const {
        out.clear();
        for (std::uint32_t i = 0; i < limit && has(address + i, 1); ++i) {
            char c = static_cast<char>(byte(address + i));
            if (c == '\0')
                return true;
            out.push_back(c);
        }
        return false;
    }
};

// Tests the whole range before reading, so out either gains count words or stays unchanged.
bool read_words(const Image& image, std::uint32_t address, std::uint32_t count,
                std::vector<std::uint32_t>& out) {
    if (!image.has(address, 4 * count))
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
        out.push_back(image.word(address + 4 * i));
    return true;
}

// Reads the tables between start and end; entries of the import kind when imports is true.
bool read_tables(const Image& image, std::uint32_t start, std::uint32_t end, bool imports,
                 std::vector<LibraryTable>& out, std::string& error) {
    // An import entry has a fifth word, the address of its stubs, which an export entry lacks.
    std::uint32_t minimum_words = imports ? 5 : 4;
    for (std::uint32_t at = start; at < end;) {
        if (!image.has(at, 4 * minimum_words)) {
            error = "library table outside the image";
            return false;
        }
        LibraryTable t;
        std::uint32_t name = image.word(at);
        t.version_and_attributes = image.word(at + 4);
        std::uint32_t words = image.byte(at + 8);
        std::uint32_t variables = image.byte(at + 9);
        // The word at offset 8 packs three counts. 0x00030105 means 5 words in the entry, 1
        // variable and 3 functions.
        std::uint32_t functions = image.word(at + 8) >> 16;
        // The entry's own size drives the loop, so a size of 0 would never advance it. A smaller
        // size than the fields read here would also make the next entry overlap this one.
        if (words < minimum_words) {
            error = "library table entry of " + std::to_string(words) + " words";
            return false;
        }
        // A zero name address is allowed and leaves the name empty; that is how the unnamed system
        // library appears.
        if (name != 0 && !image.text(name, 256, t.name)) {
            error = "library name outside the image";
            return false;
        }
        bool ok = true;
        if (imports) {
            std::uint32_t nids = image.word(at + 12);
            ok = read_words(image, nids, functions, t.function_nids);
            std::uint32_t stubs = image.word(at + 16);
            // Stub addresses are computed, not read, since stubs lie 8 bytes apart: three
            // functions with stubs at 0x100 give 0x100, 0x108 and 0x110.
            for (std::uint32_t i = 0; i < functions; ++i)
                t.function_addresses.push_back(stubs + 8 * i);
            ok = ok && image.has(stubs, 8 * functions);
        } else {
            std::uint32_t table = image.word(at + 12);
            std::uint32_t n = functions + variables;
            std::vector<std::uint32_t> all;
            ok = read_words(image, table, 2 * n, all);
            // An export table holds all ids first, then all addresses, functions before variables
            // in both halves. With 2 functions and 1 variable, n is 3: words 0-1 and 2 are ids,
            // words 3-4 and 5 the matching addresses. The slicing needs all 2 * n words, hence the
            // test.
            if (ok) {
                t.function_nids.assign(all.begin(), all.begin() + functions);
                t.variable_nids.assign(all.begin() + functions, all.begin() + n);
                t.function_addresses.assign(all.begin() + n, all.begin() + n + functions);
                t.variable_addresses.assign(all.begin() + n + functions, all.end());
            }
        }
        if (!ok) {
            error =
                "tables of library " + (t.name.empty() ? "syslib" : t.name) + " outside the image";
            return false;
        }
        out.push_back(std::move(t));
        // Advances by the size stated in the entry, so entries longer than the fields known here
        // are stepped over correctly.
        at += 4 * words;
    }
    return true;
}

} // namespace

// Reports failure through the error field; the other fields then hold whatever was read before it.
ModuleRecord read_module_record(const elf::File& prx) {
    ModuleRecord m;
    if (prx.segments.size() != 1) {
        m.error = prx.path + ": expected one segment";
        return m;
    }
    const elf::Segment& seg = prx.segments[0];
    if (std::uint64_t{seg.offset} + seg.filesz > prx.bytes.size()) {
        m.error = prx.path + ": segment lies outside the file";
        return m;
    }
    Image image{prx.bytes, seg.offset, seg.filesz};
    // The physical address field holds the file offset of the information record, with the top bit
    // set for a kernel module. Masking that bit and subtracting the segment's offset gives the
    // image address: 0x80000460 with a segment at 0x60 gives 0x400.
    std::uint32_t paddr = seg.paddr & 0x7FFFFFFF;
    m.info_address = paddr - seg.offset;
    // The first comparison catches a subtraction that wrapped below zero, before the wrapped
    // address is used.
    if (paddr < seg.offset || !image.has(m.info_address, info_bytes)) {
        m.error = prx.path + ": module information outside the segment";
        return m;
    }
    std::uint32_t at = m.info_address;
    m.attributes = static_cast<std::uint16_t>(image.word(at) & 0xFFFF);
    m.minor = image.byte(at + 2);
    m.major = image.byte(at + 3);
    m.entry = prx.header.entry;
    m.gp = image.word(at + 32);
    m.memory_size = seg.memsz;
    if (!image.text(at + 4, name_bytes, m.name)) {
        m.error = prx.path + ": module name not terminated";
        return m;
    }
    std::string error;
    // The record's words at 36 and 40 bound the export tables, those at 44 and 48 the import
    // tables. If the exports fail, the imports are not read.
    if (!read_tables(image, image.word(at + 36), image.word(at + 40), false, m.exports, error) ||
        !read_tables(image, image.word(at + 44), image.word(at + 48), true, m.imports, error))
        m.error = prx.path + ": " + error;
    return m;
}

// Searches the tables of every export, whatever the library's name. An id counts only when the
// address at the same index matches as well, which relies on read_tables filling both vectors to
// equal length. The two matches may come from different tables.
bool exports_entry_and_record(const ModuleRecord& m) {
    // The system library's NIDs for the entry point and the information record.
    constexpr std::uint32_t module_start_nid = 0xD632ACDB;
    constexpr std::uint32_t module_info_nid = 0xF01D73A7;
    bool entry = false, info = false;
    for (const LibraryTable& t : m.exports) {
        for (std::size_t i = 0; i < t.function_nids.size(); ++i)
            entry |= t.function_nids[i] == module_start_nid && t.function_addresses[i] == m.entry;
        for (std::size_t i = 0; i < t.variable_nids.size(); ++i)
            info |=
                t.variable_nids[i] == module_info_nid && t.variable_addresses[i] == m.info_address;
    }
    return entry && info;
}
