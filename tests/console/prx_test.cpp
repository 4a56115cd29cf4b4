// The relocatable module converter and the loader check on a small linked file built here: the
// relocations the loader must apply are kept, the rest dropped, a HI16/LO16 pair carries into
// the high half, and no damaged or cut-off file makes any of the readers misbehave.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/temp_folder.h"
#include "tools/buildtools/prx/elf32.h"
#include "tools/buildtools/prx/module_record.h"
#include "tools/buildtools/prx/prx_convert.h"
#include "tools/buildtools/prx/prx_load.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put(Bytes& b, std::size_t at, std::uint32_t value, int width = 4) {
    for (int i = 0; i < width; ++i)
        b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

struct Rel {
    std::uint32_t offset, symbol, type;
};

// A file as ld -q leaves it: code at 0 that loads the address 0x8000 (lui 1 / addiu -0x8000)
// and jumps to 8, then the information record whose export-table word holds 0x20, then 12 bytes
// of .bss. Symbols: 1 = .text, 2 = an absolute value, 3 = an undefined name.
Bytes linked_file(const std::vector<Rel>& text_relocations) {
    const std::uint32_t code[4] = {0x3C040001, 0x24848000, 0x0C000002, 0};
    Bytes info(52, 0);
    info[3] = 1; // version 1.0
    std::memcpy(&info[4], "t", 2);
    put(info, 36, 0x20);
    const char names[] = "\0.text\0.rodata.sceModuleInfo\0.bss\0.symtab\0.strtab\0.rel.text\0"
                         ".rel.rodata.sceModuleInfo\0.shstrtab";
    const char symbol_names[] = "\0abs\0undef";
    Bytes b(52, 0);
    auto append = [&b](const void* data, std::size_t n) {
        auto at = static_cast<std::uint32_t>(b.size());
        b.insert(b.end(), static_cast<const std::uint8_t*>(data),
                 static_cast<const std::uint8_t*>(data) + n);
        return at;
    };
    std::uint32_t text = append(code, sizeof code);
    std::uint32_t record = append(info.data(), info.size());
    Bytes symbols(4 * 16, 0);
    put(symbols, 16 + 12, 3, 1), put(symbols, 16 + 14, 1, 2);                            // .text
    put(symbols, 32, 1), put(symbols, 32 + 4, 0x1234), put(symbols, 32 + 14, 0xFFF1, 2); // abs
    put(symbols, 48, 5), put(symbols, 48 + 12, 0x10, 1);                                 // undef
    std::uint32_t symtab = append(symbols.data(), symbols.size());
    std::uint32_t strtab = append(symbol_names, sizeof symbol_names);
    Bytes rel_text;
    for (const Rel& r : text_relocations) {
        Bytes one(8, 0);
        put(one, 0, r.offset), put(one, 4, r.symbol << 8 | r.type);
        rel_text.insert(rel_text.end(), one.begin(), one.end());
    }
    std::uint32_t reltext = append(rel_text.data(), rel_text.size());
    Bytes rel_info(8, 0);
    put(rel_info, 0, 16 + 36), put(rel_info, 4, 1 << 8 | elf::r_mips_32);
    std::uint32_t relinfo = append(rel_info.data(), rel_info.size());
    std::uint32_t shstrtab = append(names, sizeof names);
    while (b.size() % 4 != 0)
        b.push_back(0);
    struct Header {
        std::uint32_t name, type, flags, address, offset, size, link, info, align, entsize;
    };
    const Header headers[] = {
        {},
        {1, elf::sht_progbits, 6, 0, text, 16, 0, 0, 4, 0},
        {7, elf::sht_progbits, 2, 16, record, 52, 0, 0, 16, 0},
        {29, elf::sht_nobits, 3, 68, 0, 12, 0, 0, 4, 0},
        {34, elf::sht_symtab, 0, 0, symtab, 64, 5, 1, 4, 16},
        {42, elf::sht_strtab, 0, 0, strtab, sizeof symbol_names, 0, 0, 1, 0},
        {50, elf::sht_rel, 0, 0, reltext, static_cast<std::uint32_t>(rel_text.size()), 4, 1, 4, 8},
        {60, elf::sht_rel, 0, 0, relinfo, 8, 4, 2, 4, 8},
        {86, elf::sht_strtab, 0, 0, shstrtab, sizeof names, 0, 0, 1, 0},
    };
    std::uint32_t shoff = append(headers, sizeof headers);
    const std::uint8_t ident[16] = {0x7F, 'E', 'L', 'F', 1, 1, 1};
    std::memcpy(b.data(), ident, 16);
    put(b, 16, 2, 2), put(b, 18, 8, 2), put(b, 20, 1), put(b, 32, shoff);
    put(b, 40, 52, 2), put(b, 46, 40, 2), put(b, 48, 9, 2), put(b, 50, 8, 2);
    return b;
}

const std::vector<Rel> ordinary_relocations = {
    {0, 1, elf::r_mips_hi16}, {4, 1, elf::r_mips_lo16},
    {8, 1, elf::r_mips_26},   {8, 1, elf::r_mips_pc16}, // relative to the code: dropped
    {12, 2, elf::r_mips_32},                            // against an absolute value: dropped
};

elf::File file_of(const Bytes& bytes, const std::string& name) {
    // A folder of this process's own: the test runner starts the cases of this file side by side.
    static TempFolder folder("prx-test");
    std::string path = (folder.path() / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    elf::File file;
    std::string error;
    EXPECT_TRUE(elf::read_file(path, file, error)) << error;
    return file;
}

TEST(Prx, RelocatesLikeTheStaticLinkAtTheBase) {
    PrxResult prx = convert_to_prx(file_of(linked_file(ordinary_relocations), "linked.elf"));
    ASSERT_EQ(prx.error, "");
    EXPECT_EQ(prx.relocations, 4u);
    EXPECT_EQ(prx.image_size, 68u);
    EXPECT_EQ(prx.memory_size, 80u);
    elf::File module = file_of(prx.bytes, "module.prx");
    EXPECT_EQ(module.header.type, elf::et_psp_prx);
    ASSERT_EQ(module.segments.size(), 1u);
    EXPECT_EQ(module.segments[0].paddr, module.segments[0].offset + 16); // the record's offset
    // Code and .bss share the segment: the loader must be told it is writable too.
    EXPECT_EQ(module.segments[0].flags, 7u); // read, write, execute

    const std::uint32_t base = 0x08804000;
    LoadedModule loaded = load_prx(module, base);
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ(loaded.applied, 4u);
    // 0x8000 + base = 0x0880C000: the low half is negative again, so the high half is 0x0881.
    EXPECT_EQ(elf::load_word(loaded.memory, 0), 0x3C040881u);
    EXPECT_EQ(elf::load_word(loaded.memory, 4), 0x2484C000u);
    EXPECT_EQ(elf::load_word(loaded.memory, 8), 0x0C000002u + (base >> 2));
    EXPECT_EQ(elf::load_word(loaded.memory, 16 + 36), 0x20u + base);
    EXPECT_EQ(loaded.memory.size(), 80u);

    ModuleRecord record = read_module_record(module);
    ASSERT_EQ(record.error, "");
    EXPECT_EQ(record.name, "t");
    EXPECT_EQ(record.major, 1);
}

TEST(Prx, RefusesWhatTheLoaderCouldNotDo) {
    struct Case {
        std::vector<Rel> relocations;
        const char* error;
    };
    for (const Case& c :
         {Case{{{0, 3, elf::r_mips_32}}, "undefined symbol undef"},
          Case{{{0, 1, 9}}, ".rel.text: unsupported relocation type 9"},
          Case{{{0, 7, elf::r_mips_32}}, ".rel.text: relocation names a missing symbol"}}) {
        PrxResult prx = convert_to_prx(file_of(linked_file(c.relocations), "bad.elf"));
        EXPECT_NE(prx.error.find(c.error), std::string::npos) << prx.error;
        EXPECT_TRUE(prx.bytes.empty());
    }
}

// Every prefix of a good module and of a good linked file, and the module with each header
// byte flipped, is read with an error or a result, never past the data.
TEST(Prx, DamagedFilesGiveErrorsNotCrashes) {
    Bytes linked = linked_file(ordinary_relocations);
    PrxResult prx = convert_to_prx(file_of(linked, "linked.elf"));
    ASSERT_EQ(prx.error, "");
    std::vector<Bytes> damaged;
    for (std::size_t n = 0; n < prx.bytes.size(); n += 3)
        damaged.emplace_back(prx.bytes.begin(), prx.bytes.begin() + static_cast<long>(n));
    for (std::size_t n = 0; n < linked.size(); n += 7)
        damaged.emplace_back(linked.begin(), linked.begin() + static_cast<long>(n));
    for (std::size_t i = 16; i < 0x60; ++i) {
        damaged.push_back(prx.bytes);
        damaged.back()[i] ^= 0xFF;
    }
    std::string path = testing::TempDir() + "damaged";
    int readable = 0;
    for (const Bytes& bytes : damaged) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        elf::File file;
        std::string error;
        if (!elf::read_file(path, file, error)) {
            EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error; // names the file
            continue;
        }
        ++readable;
        load_prx(file, 0x08804000);
        read_module_record(file);
        convert_to_prx(file);
    }
    EXPECT_GT(readable, 0);
}

} // namespace
