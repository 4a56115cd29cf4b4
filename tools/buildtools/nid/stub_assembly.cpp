// The import tables as the console's loader reads them.
//
// Per library: a 20-byte entry in .lib.stub (name, version and attributes, entry size in words,
// variable and function counts, NID table, stub area), its NIDs in .rodata.sceNid, and one
// 8-byte stub a function in .sceStub.text. The loader overwrites each stub with a jump to the
// service, so until then a call just returns.
#include "tools/buildtools/nid/stub_assembly.h"

#include <cstdio>

#include "tools/buildtools/nid/nid.h"

namespace {

// Version 1 (low half) with the attribute word 0x4001 (high half), as user imports carry it.
constexpr unsigned version_and_attributes = 0x40010000;
constexpr unsigned stub_entry_words = 5;

std::string hex_word(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

} // namespace

std::string stub_assembly(const ImportList& imports) {
    std::string out = "# Import tables of the module, made by import_stubs.\n\t.set noreorder\n";
    int index = 0;
    for (const ImportedLibrary& library : imports.libraries) {
        std::string n = std::to_string(index++);
        unsigned counts = static_cast<unsigned>(library.functions.size()) << 16 | stub_entry_words;
        out += "\n\t.section .rodata.sceLibName,\"a\",@progbits\n.Lname" + n + ":\n\t.asciz \"" +
               library.name + "\"\n";
        out += "\t.section .lib.stub,\"a\",@progbits\n\t.align 2\n";
        out += "\t.word .Lname" + n + "\n\t.word " + hex_word(version_and_attributes) +
               "\n\t.word " + hex_word(counts) + "\n\t.word .Lnids" + n + "\n\t.word .Lstubs" + n +
               "\n";
        out += "\t.section .rodata.sceNid,\"a\",@progbits\n\t.align 2\n.Lnids" + n + ":\n";
        for (const std::string& f : library.functions)
            out += "\t.word " + hex_word(function_nid(f)) + "\t# " + f + "\n";
        out += "\t.section .sceStub.text,\"ax\",@progbits\n\t.align 3\n.Lstubs" + n + ":\n";
        for (const std::string& f : library.functions)
            out += "\t.globl " + f + "\n\t.type " + f + ",@function\n" + f +
                   ":\n\tjr $ra\n\tnop\n\t.size " + f + ",8\n";
    }
    return out;
}
