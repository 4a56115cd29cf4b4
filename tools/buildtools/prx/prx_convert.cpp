// Building the relocatable module: image, relocation tables, section headers.
#include "tools/buildtools/prx/prx_convert.h"

#include <algorithm>

namespace {

constexpr std::uint32_t ehdr_size = 52;
constexpr std::uint32_t phdr_size = 32;
constexpr std::uint32_t shdr_size = 40;
constexpr std::uint32_t segment_align = 16;
constexpr std::uint32_t kernel_module_attribute = 0x1000;
constexpr std::uint32_t pf_x = 1, pf_w = 2, pf_r = 4;
constexpr std::uint32_t shf_write = 1, shf_execinstr = 4;

// Works only for powers of two, because the mask clears the low bits. 84 aligned to 16 gives 96,
// and a value already aligned stays the same.
std::uint32_t align_up(std::uint32_t value, std::uint32_t alignment) {
    return (value + alignment - 1) & ~(alignment - 1);
}

void put_half(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_word(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void pad_to(std::vector<std::uint8_t>& out, std::size_t size) {
    if (out.size() < size)
        out.resize(size, 0);
}

// Leaves out debugging sections, which are not allocated, and empty ones. Section numbers in the
// output therefore differ from those of the input.
bool is_loaded(const elf::Section& s) {
    return (s.flags & elf::shf_alloc) != 0 && s.size > 0;
}

// The one segment holds code and writable data alike: it carries the access the linked file's
// loadable segments give, or, for a file without program headers, what its sections need.
std::uint32_t segment_flags(const elf::File& in) {
    std::uint32_t flags = 0;
    for (const elf::Segment& p : in.segments)
        if (p.type == elf::pt_load)
            flags |= p.flags;
    if (flags != 0)
        return flags;
    // Reached when no loadable segment gave a flag. Reading is always granted; writing and
    // execution are added if at least one loaded section needs them.
    flags = pf_r;
    for (const elf::Section& s : in.sections) {
        if (!is_loaded(s))
            continue;
        if (s.flags & shf_write)
            flags |= pf_w;
        if (s.flags & shf_execinstr)
            flags |= pf_x;
    }
    return flags;
}

// One output relocation section, its records already encoded as 8-byte pairs of offset and type.
struct RelocationTable {
    std::string name;
    std::uint32_t target; // index of the relocated section in the output
    std::vector<std::uint8_t> records;
};

// Filled in two steps: lay_out_image sets everything but the tables, and collect_relocations then
// needs the loaded list to number its targets.
struct Layout {
    std::vector<std::size_t> loaded; // input indexes of the loaded sections, in order
    std::vector<std::uint8_t> image;
    std::uint32_t memory_size = 0;
    std::uint32_t module_info = 0;
    std::vector<RelocationTable> tables;
};

// Measures first, then copies. With code at 0 of size 0x100, data at 0x100 of size 0x20 and a
// nobits section at 0x120 of size 0x40, the image has 0x120 bytes and the memory size is 0x160.
bool lay_out_image(const elf::File& in, Layout& layout, std::string& error) {
    std::uint32_t file_end = 0;
    bool found_info = false;
    for (std::size_t i = 1; i < in.sections.size(); ++i) {
        const elf::Section& s = in.sections[i];
        if (!is_loaded(s))
            continue;
        // Addresses serve directly as positions in the image, so a file linked at a high address
        // would need an image reaching all the way up to it.
        if (s.address >= 0x08000000) {
            error = "section " + s.name + " is not linked near address 0";
            return false;
        }
        layout.loaded.push_back(i);
        layout.memory_size = std::max(layout.memory_size, s.address + s.size);
        if (s.type != elf::sht_nobits)
            file_end = std::max(file_end, s.address + s.size);
        if (s.name == module_info_section) {
            found_info = s.size >= 52;
            layout.module_info = s.address;
        }
    }
    if (!found_info) {
        error = std::string("no 52-byte ") + module_info_section + " section";
        return false;
    }
    // Starting from zeros gives the gaps between sections a defined content. Nobits sections past
    // the last stored byte add only to the memory size.
    layout.image.assign(file_end, 0);
    for (std::size_t i : layout.loaded) {
        const elf::Section& s = in.sections[i];
        // The source range was checked when the sections were parsed, and file_end covers the end
        // of each section copied here.
        if (s.type != elf::sht_nobits)
            std::copy_n(in.bytes.begin() + s.offset, s.size, layout.image.begin() + s.address);
    }
    return true;
}

// Keeps the relocations the loader must apply: those whose value moves with the module.
bool collect_relocations(const elf::File& in, Layout& layout, std::string& error) {
    for (const elf::Section& rel : in.sections) {
        if (rel.type != elf::sht_rel)
            continue;
        // For a relocation section, info is the index of the section it patches. The output
        // numbers loaded sections from 1, after the null header: if 1, 3 and 4 are loaded, input
        // section 3 becomes 2.
        auto target = std::find(layout.loaded.begin(), layout.loaded.end(), rel.info);
        if (target == layout.loaded.end())
            continue; // relocations of debugging sections
        RelocationTable table{
            rel.name, static_cast<std::uint32_t>(target - layout.loaded.begin()) + 1, {}};
        for (const elf::Rel& r : elf::rel_records(in, rel)) {
            // The low byte is the type and the rest the symbol number: 0x305 is type 5 on symbol
            // 3.
            std::uint8_t type = r.info & 0xFF;
            std::uint32_t symbol = r.info >> 8;
            // Skipped before the symbol is looked at, so these types are not held to the symbol
            // checks below.
            if (type == elf::r_mips_none || type == elf::r_mips_pc16 ||
                type == elf::r_mips_gprel16 || type == elf::r_mips_jalr)
                continue; // relative to the code itself or to gp, which moves with it
            if (symbol >= in.symbols.size()) {
                error = rel.name + ": relocation names a missing symbol";
                return false;
            }
            const elf::Symbol& sym = in.symbols[symbol];
            if (sym.shndx == elf::shn_undef) {
                error = "undefined symbol " + sym.name;
                return false;
            }
            // An unknown type stops the conversion instead of being dropped, since dropping it
            // would leave a word that is not adjusted when the module moves.
            if (type != elf::r_mips_32 && type != elf::r_mips_26 && type != elf::r_mips_hi16 &&
                type != elf::r_mips_lo16) {
                error = rel.name + ": unsupported relocation type " + std::to_string(type);
                return false;
            }
            if (sym.shndx == elf::shn_abs)
                continue; // an absolute value stays where it is
            // The module is linked at 0, so the offset is already an image address. The symbol
            // number is left out: 0x305 is written as 5. The output has no symbol table, and the
            // linked image already contains the values for base 0.
            put_word(table.records, r.offset);
            put_word(table.records, type);
        }
        // A table whose records were all skipped produces no section.
        if (!table.records.empty())
            layout.tables.push_back(std::move(table));
    }
    return true;
}

// Writes the ten words of an ELF section header in file order. The literal zero is the link field,
// which no section written here uses.
void put_section_header(std::vector<std::uint8_t>& out, std::uint32_t name, std::uint32_t type,
                        std::uint32_t flags, std::uint32_t address, std::uint32_t offset,
                        std::uint32_t size, std::uint32_t info, std::uint32_t align,
                        std::uint32_t entsize) {
    for (std::uint32_t w : {name, type, flags, address, offset, size, 0u, info, align, entsize})
        put_word(out, w);
}

} // namespace

// Builds the parts that follow the headers first, because the ELF header needs their offsets. The
// file order is ELF header, program header, padding, image, relocation tables, section names,
// section headers. Offsets are computed as image_offset plus a position in body, so body must
// start exactly there.
PrxResult convert_to_prx(const elf::File& in) {
    PrxResult result;
    Layout layout;
    if (!lay_out_image(in, layout, result.error) ||
        !collect_relocations(in, layout, result.error)) {
        result.error = in.path + ": " + result.error;
        return result;
    }
    const std::uint32_t image_offset = align_up(ehdr_size + phdr_size, segment_align);
    const auto image_size = static_cast<std::uint32_t>(layout.image.size());

    // The leading zero byte makes offset 0 the empty name, which the null section header uses.
    std::vector<std::uint8_t> names{0};
    auto add_name = [&names](const std::string& name) {
        auto at = static_cast<std::uint32_t>(names.size());
        names.insert(names.end(), name.begin(), name.end());
        names.push_back(0);
        return at;
    };

    std::vector<std::uint8_t> body = layout.image;
    // Forty zero bytes form the null header at index 0. The + 1 in the relocation targets counts
    // on it.
    std::vector<std::uint8_t> headers(shdr_size, 0);
    for (std::size_t i : layout.loaded) {
        const elf::Section& s = in.sections[i];
        // An address doubles as an offset into the image: 0x100 with the image at 0x60 lies at
        // file offset 0x160. A nobits section has no bytes and is given the end of the image.
        std::uint32_t offset = image_offset + (s.type == elf::sht_nobits ? image_size : s.address);
        put_section_header(headers, add_name(s.name), s.type, s.flags, s.address, offset, s.size, 0,
                           s.align, s.entsize);
    }
    for (const RelocationTable& t : layout.tables) {
        // The image offset is a multiple of 16, so aligning the size of body to 4 aligns the file
        // offset as well.
        pad_to(body, align_up(static_cast<std::uint32_t>(body.size()), 4));
        auto offset = static_cast<std::uint32_t>(image_offset + body.size());
        body.insert(body.end(), t.records.begin(), t.records.end());
        put_section_header(headers, add_name(t.name), elf::sht_psp_rel, 0, 0, offset,
                           static_cast<std::uint32_t>(t.records.size()), t.target, 4, 8);
        result.relocations += static_cast<std::uint32_t>(t.records.size() / 8);
    }
    // This name must be added before the size of the name table is taken and the table copied into
    // body; a name added later would be missing from both.
    std::uint32_t names_name = add_name(".shstrtab");
    auto names_offset = static_cast<std::uint32_t>(image_offset + body.size());
    put_section_header(headers, names_name, elf::sht_strtab, 0, 0, names_offset,
                       static_cast<std::uint32_t>(names.size()), 0, 1, 0);
    body.insert(body.end(), names.begin(), names.end());
    pad_to(body, align_up(static_cast<std::uint32_t>(body.size()), 4));
    auto headers_offset = static_cast<std::uint32_t>(image_offset + body.size());
    // Counts the null header too. The name table was written last, so its index is section_count -
    // 1, as the ELF header states below.
    auto section_count = static_cast<std::uint16_t>(headers.size() / shdr_size);

    std::uint32_t attributes = elf::load_half(layout.image, layout.module_info);
    // This is an offset in the file, not in the image; read_module_record subtracts the segment's
    // offset again. The top bit marks a kernel module, taken from the attributes in the
    // information record itself.
    std::uint32_t info_address = image_offset + layout.module_info;
    if (attributes & kernel_module_attribute)
        info_address |= 0x80000000;

    std::vector<std::uint8_t>& out = result.bytes;
    // The first seven bytes are the magic, 32-bit class, little-endian encoding and version 1; the
    // rest of the 16 are zero.
    const std::uint8_t ident[16] = {0x7F, 'E', 'L', 'F', 1, 1, 1};
    out.assign(ident, ident + 16);
    put_half(out, elf::et_psp_prx);
    put_half(out, in.header.machine);
    put_word(out, 1);
    put_word(out, in.header.entry);
    put_word(out, ehdr_size);
    put_word(out, headers_offset);
    put_word(out, in.header.flags);
    // In ELF order: header size, program header size and count, section header size and count, and
    // the index of the name table.
    for (std::uint16_t h :
         {std::uint16_t(ehdr_size), std::uint16_t(phdr_size), std::uint16_t(1),
          std::uint16_t(shdr_size), section_count, std::uint16_t(section_count - 1)})
        put_half(out, h);
    // The segment has virtual address 0, and the physical address field carries the location of
    // the information record. The memory size can exceed the file size by the zero-filled tail.
    for (std::uint32_t w : {elf::pt_load, image_offset, 0u, info_address, image_size,
                            layout.memory_size, segment_flags(in), segment_align})
        put_word(out, w);
    // The headers end at 52 + 32 = 84 bytes and are padded to 96, the place all offsets above were
    // computed from.
    pad_to(out, image_offset);
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), headers.begin(), headers.end());
    result.image_size = image_size;
    result.memory_size = layout.memory_size;
    return result;
}
