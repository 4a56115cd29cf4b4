// The kanji edition's glyph file on the PC side: the copy every program carries (what install
// writes, what the checker measures with), and the check of a stick's file: which fault it has,
// in words with its remedy, as the plugin would meet it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace edition {

// The bytes of the glyph file built with the program (render/font/glyphs.fnt).
std::string_view built_in_glyph_file();

// The width of the glyph the kanji edition draws from its glyph file for a code point, when
// the file is installed as built; nullopt for a code point the file does not hold.
std::optional<int> file_glyph_width(std::uint32_t code_point);

enum class GlyphFileFault {
    none,
    missing,       // no file
    unreadable,    // a folder in its place, or the read failed
    short_file,    // smaller than its count of glyphs makes it
    other_version, // a glyph file of another format version
    damaged,       // not a glyph file, or a size, count, order, width or checksum that is wrong
    outdated,      // sound, but not the glyphs this program was built with
};

struct GlyphFileCheck {
    GlyphFileFault fault = GlyphFileFault::none;
    std::string cause; // "" when sound; else what is wrong, naming the file
};

// The check of a glyph file's bytes, as the plugin reads them and more strictly (the checksum).
GlyphFileCheck check_glyph_file_bytes(std::string_view bytes, const std::string& shown_name);
// The same for a file on disk; nothing at the path is a missing file.
GlyphFileCheck check_glyph_file(const std::filesystem::path& path, const std::string& shown_name);

// What the user does about a fault: one sentence.
std::string glyph_file_remedy(GlyphFileFault fault);

} // namespace edition
