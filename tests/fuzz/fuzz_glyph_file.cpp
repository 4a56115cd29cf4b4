// Fuzz target: the bytes as the kanji edition's glyph file, read for a day whose list holds the
// first code points the input's own list names and a few of the built file's, as a reload reads
// it; then every character of the day is looked up and its glyph read whole. The checker's
// reading of the same bytes must call sound only a file whose every listed glyph the plugin kept.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "content/message_list.h"
#include "render/font/day_glyphs.h"
#include "render/font/find_glyph.h"
#include "render/font/glyph_file.h"
#include "render/font/standard_glyphs.h"
#include "render/text.h"
#include "runtime/overlay_state.h"
#include "tests/content/stick_console.h"
#include "tests/fuzz/fuzz_stick.h"
#include "tools/companion/edition/glyph_file.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

std::string utf8(std::uint32_t cp) {
    return {static_cast<char>(0xE0 | (cp >> 12 & 0x0F)), static_cast<char>(0x80 | (cp >> 6 & 0x3F)),
            static_cast<char>(0x80 | (cp & 0x3F))};
}

std::uint32_t code_of(std::uint32_t cp) {
    const std::string s = utf8(cp);
    return std::uint32_t{static_cast<unsigned char>(s[0])} << 16 |
           std::uint32_t{static_cast<unsigned char>(s[1])} << 8 | static_cast<unsigned char>(s[2]);
}

// Code points at the input's list, as far as it goes, and some of the built file's.
std::vector<std::uint32_t> wanted(std::string_view bytes) {
    std::vector<std::uint32_t> cps = {0x4E9C, 0x73C8, 0xFF76, 0x2460, 0x2605};
    for (std::size_t at = glyph_file_header_bytes; at + 1 < bytes.size() && cps.size() < 60; at += 2) {
        const std::uint32_t cp = static_cast<unsigned char>(bytes[at]) |
                                 static_cast<unsigned char>(bytes[at + 1]) << 8;
        if (cp >= 0x800)
            cps.push_back(cp);
    }
    return cps;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::start_with_file(stick::date(2024, 12, 24), glyph_file_leaf, bytes);
    const std::vector<std::uint32_t> cps = wanted(bytes);
    std::string text;
    for (const std::uint32_t cp : cps) {
        if (text.size() + 3 > message_text_bytes - 1) {
            append_message(&overlay.messages, text.c_str());
            text.clear();
        }
        text += utf8(cp);
    }
    append_message(&overlay.messages, text.c_str());
    load_day_glyphs();

    // Every glyph found is whole: its width in range and every row character ink or not.
    for (const std::uint32_t cp : cps) {
        const std::uint32_t code = code_of(cp);
        const int width = glyph_width(code);
        if (width < 1 || width > 16)
            fail("a glyph's width out of range");
        const char* rows = find_glyph(code);
        for (int i = 0; i < 16 * width; ++i)
            if (rows[i] != '@' && rows[i] != '.')
                fail("a glyph string with another character");
    }
    const edition::GlyphFileCheck check = edition::check_glyph_file_bytes(bytes, "glyphs.fnt");
    const bool sound = check.fault == edition::GlyphFileFault::none ||
                       check.fault == edition::GlyphFileFault::outdated;
    // The first glyph a sound file lists is the day's first wanted of its own: the plugin has it.
    if (sound && cps.size() > 5) {
        const std::uint32_t first = code_of(cps[5]);
        if (find_standard_glyph(first, nullptr) == nullptr && find_glyph(first) == find_glyph(0))
            fail("the checker calls a file sound whose first glyph the plugin did not read");
    }
    free_day_glyphs();
    fuzz::check_no_block_left();
    return 0;
}
