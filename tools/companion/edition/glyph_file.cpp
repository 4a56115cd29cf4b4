// The glyph file's PC side: its built-in copy, the widths of its glyphs, and the check of a
// stick's copy with the plugin's own layout constants.
#include "tools/companion/edition/glyph_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "render/font/glyph_file.h"
#include "tools/companion/i18n/words.h"

extern const unsigned char dayplate_glyph_file[];
extern const std::size_t dayplate_glyph_file_size;

namespace edition {

namespace {

std::uint32_t u16_at(std::string_view b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

std::uint32_t u32_at(std::string_view b, std::size_t at) {
    return u16_at(b, at) | u16_at(b, at + 2) << 16;
}

GlyphFileCheck fault(GlyphFileFault f, std::string cause) {
    return {f, std::move(cause)};
}

} // namespace

std::string_view built_in_glyph_file() {
    return {reinterpret_cast<const char*>(dayplate_glyph_file), dayplate_glyph_file_size};
}

std::optional<int> file_glyph_width(std::uint32_t code_point) {
    static const std::vector<std::pair<std::uint32_t, int>> widths = [] {
        std::vector<std::pair<std::uint32_t, int>> out;
        const std::string_view b = built_in_glyph_file();
        const std::uint32_t n = u16_at(b, 10);
        for (std::uint32_t i = 0; i < n; ++i) {
            out.emplace_back(u16_at(b, glyph_file_header_bytes + 2 * i),
                             static_cast<int>(u16_at(b, glyph_file_header_bytes + 2 * n +
                                                            glyph_record_bytes * i)));
        }
        return out;
    }();
    const auto it = std::lower_bound(widths.begin(), widths.end(),
                                     std::pair<std::uint32_t, int>{code_point, 0});
    if (it == widths.end() || it->first != code_point)
        return std::nullopt;
    return it->second;
}

GlyphFileCheck check_glyph_file_bytes(std::string_view b, const std::string& name) {
    if (b.size() < glyph_file_header_bytes) {
        return b.size() >= sizeof glyph_file_magic &&
                       std::equal(glyph_file_magic, glyph_file_magic + sizeof glyph_file_magic,
                                  b.begin())
                   ? fault(GlyphFileFault::short_file,
                           i18n::tr("{1} is cut short: {2} bytes", {name, std::to_string(b.size())}))
                   : fault(GlyphFileFault::damaged, i18n::tr("{1} is not a glyph file", {name}));
    }
    if (!std::equal(glyph_file_magic, glyph_file_magic + sizeof glyph_file_magic, b.begin()))
        return fault(GlyphFileFault::damaged, i18n::tr("{1} is not a glyph file", {name}));
    const std::uint32_t version = u16_at(b, 8);
    if (version != glyph_file_version)
        return fault(GlyphFileFault::other_version,
                     i18n::tr("{1} is of format version {2}, and the plugin reads version {3}",
                              {name, std::to_string(version), std::to_string(glyph_file_version)}));
    const std::uint32_t n = u16_at(b, 10);
    if (n > glyph_file_glyphs_max)
        return fault(GlyphFileFault::damaged,
                     i18n::tr("{1} is damaged: it claims {2} glyphs", {name, std::to_string(n)}));
    const std::size_t size = glyph_file_header_bytes + (2 + glyph_record_bytes) * std::size_t{n};
    if (b.size() < size)
        return fault(GlyphFileFault::short_file,
                     i18n::tr("{1} is cut short: {2} of its {3} bytes",
                              {name, std::to_string(b.size()), std::to_string(size)}));
    if (b.size() > size)
        return fault(GlyphFileFault::damaged,
                     i18n::tr("{1} is damaged: {2} bytes where its glyphs take {3}",
                              {name, std::to_string(b.size()), std::to_string(size)}));
    const auto* body = reinterpret_cast<const unsigned char*>(b.data()) + glyph_file_header_bytes;
    if (glyph_file_checksum(body, static_cast<std::uint32_t>(b.size() - glyph_file_header_bytes)) !=
        u32_at(b, 12))
        return fault(GlyphFileFault::damaged,
                     i18n::tr("{1} is damaged: its checksum does not match", {name}));
    for (std::uint32_t i = 1; i < n; ++i) {
        if (u16_at(b, glyph_file_header_bytes + 2 * i) <=
            u16_at(b, glyph_file_header_bytes + 2 * (i - 1)))
            return fault(GlyphFileFault::damaged,
                         i18n::tr("{1} is damaged: its list is out of order", {name}));
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t w = u16_at(b, glyph_file_header_bytes + 2 * n + glyph_record_bytes * i);
        if (w < 1 || w > glyph_rows_per_glyph)
            return fault(GlyphFileFault::damaged,
                         i18n::tr("{1} is damaged: a glyph {2} pixels wide", {name, std::to_string(w)}));
    }
    if (b != built_in_glyph_file())
        return fault(GlyphFileFault::outdated,
                     i18n::tr("{1} holds other glyphs than this program's ({2} glyphs where it "
                              "has {3})",
                              {name, std::to_string(n), std::to_string(u16_at(built_in_glyph_file(), 10))}));
    return {};
}

GlyphFileCheck check_glyph_file(const std::filesystem::path& path, const std::string& name) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status))
        return fault(GlyphFileFault::missing, i18n::tr("{1} is missing", {name}));
    if (!std::filesystem::is_regular_file(status))
        return fault(GlyphFileFault::unreadable, i18n::tr("{1} is not a file", {name}));
    // The plugin never reads more than its largest layout; neither does this.
    constexpr std::size_t largest =
        glyph_file_header_bytes + (2 + glyph_record_bytes) * std::size_t{glyph_file_glyphs_max};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fault(GlyphFileFault::unreadable, i18n::tr("{1} cannot be read", {name}));
    std::string bytes(largest + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad())
        return fault(GlyphFileFault::unreadable, i18n::tr("{1} cannot be read", {name}));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return check_glyph_file_bytes(bytes, name);
}

std::string glyph_file_remedy(GlyphFileFault f) {
    switch (f) {
    case GlyphFileFault::none:
        return "";
    case GlyphFileFault::missing:
        return i18n::tr("without it the kanji edition draws its kanji, symbols and half-width kana "
                        "as boxes; \"dayplate install --edition kanji STICK\" puts it there");
    case GlyphFileFault::outdated:
        return i18n::tr("the plugin draws the glyphs it holds; \"dayplate install --edition kanji "
                        "STICK\" puts this program's there");
    default:
        return i18n::tr("the kanji edition draws what the file cannot give as boxes; \"dayplate "
                        "install --edition kanji STICK\" writes it anew");
    }
}

} // namespace edition
