// The loader's relocation rules.
#include "tools/buildtools/prx/prx_load.h"

#include <algorithm>

namespace {

constexpr std::uint32_t max_module_bytes = 24u << 20; // the user partition

// The sign-extended low half of the LO16 that completes a HI16 at record index i, or false.
bool paired_low(const std::vector<elf::Rel>& records, std::size_t i,
                const std::vector<std::uint8_t>& memory, std::int32_t& low) {
    for (std::size_t j = i + 1; j < records.size(); ++j) {
        if ((records[j].info & 0xFF) != elf::r_mips_lo16)
            continue;
        if (std::uint64_t{records[j].offset} + 4 > memory.size())
            return false;
        low = static_cast<std::int16_t>(elf::load_word(memory, records[j].offset) & 0xFFFF);
        return true;
    }
    return false;
}

bool apply(const std::vector<elf::Rel>& records, std::size_t i, std::uint32_t base,
           std::vector<std::uint8_t>& memory, std::string& error) {
    const elf::Rel& r = records[i];
    if (((r.info >> 8) & 0xFFFF) != 0) {
        error = "relocation names a segment other than 0";
        return false;
    }
    if (r.offset % 4 != 0 || std::uint64_t{r.offset} + 4 > memory.size()) {
        error = "relocation outside the segment";
        return false;
    }
    std::uint32_t word = elf::load_word(memory, r.offset);
    switch (r.info & 0xFF) {
    case elf::r_mips_32:
        word += base;
        break;
    case elf::r_mips_26:
        word = (word & 0xFC000000) | (((word & 0x03FFFFFF) + (base >> 2)) & 0x03FFFFFF);
        break;
    case elf::r_mips_hi16: {
        std::int32_t low = 0;
        if (!paired_low(records, i, memory, low)) {
            error = "HI16 without a following LO16";
            return false;
        }
        std::uint32_t full = (word << 16) + static_cast<std::uint32_t>(low) + base;
        word = (word & 0xFFFF0000) | (((full + 0x8000) >> 16) & 0xFFFF);
        break;
    }
    case elf::r_mips_lo16:
        word = (word & 0xFFFF0000) | ((word + base) & 0xFFFF);
        break;
    default:
        error = "relocation type " + std::to_string(r.info & 0xFF) + " unknown to the loader";
        return false;
    }
    elf::store_word(memory, r.offset, word);
    return true;
}

} // namespace

LoadedModule load_prx(const elf::File& prx, std::uint32_t base) {
    LoadedModule m;
    if (prx.header.type != elf::et_psp_prx || prx.segments.size() != 1 ||
        prx.segments[0].type != elf::pt_load || prx.segments[0].vaddr != 0) {
        m.error = prx.path + ": not a relocatable module with one segment at 0";
        return m;
    }
    const elf::Segment& seg = prx.segments[0];
    if (std::uint64_t{seg.offset} + seg.filesz > prx.bytes.size() || seg.memsz < seg.filesz) {
        m.error = prx.path + ": segment lies outside the file";
        return m;
    }
    if (seg.memsz > max_module_bytes) {
        m.error = prx.path + ": segment larger than the console's user memory";
        return m;
    }
    m.memory.assign(seg.memsz, 0);
    std::copy_n(prx.bytes.begin() + seg.offset, seg.filesz, m.memory.begin());
    m.file_size = seg.filesz;
    for (const elf::Section& s : prx.sections) {
        if (s.type != elf::sht_psp_rel)
            continue;
        std::vector<elf::Rel> records = elf::rel_records(prx, s);
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (!apply(records, i, base, m.memory, m.error)) {
                m.error = prx.path + ": " + s.name + ": " + m.error;
                return m;
            }
            ++m.applied;
        }
    }
    return m;
}
