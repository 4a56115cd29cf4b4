// Reading the day's glyphs from the glyph file: the characters of the day's list that the
// built-in font lacks are gathered, sorted, into one block; the file's code point list is read
// in chunks, only as far as the last of them, and each glyph found is read on its own. Every
// read is checked for its full length and every value for its range before it is used, so a
// short, damaged or foreign file only gives fewer glyphs.
#include "render/font/day_glyphs.h"

#include "content/bounded_text.h"
#include "content/character_reading.h"
#include "content/countdown_file.h"
#include "content/day_messages.h"
#include "content/memory_blocks.h"
#include "content/month_file.h"
#include "platform/io.h"
#include "platform/rtc.h"
#include "render/font/glyph_file.h"
#include "render/font/standard_glyphs.h"
#include "runtime/overlay_state.h"

DayGlyphs* day_glyphs = nullptr;

namespace {

constexpr int read_only = 1;
constexpr int any_access = 0777;
constexpr int seek_from_start = 0;
constexpr int seek_from_end = 2;

std::uint32_t u16_at(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
}

// Adds the code point in order, once; false when the table is full.
bool add_wanted(DayGlyphs& g, std::uint32_t code_point) {
    std::uint32_t at = 0;
    while (at < g.count && g.code_points[at] < code_point)
        ++at;
    if (at < g.count && g.code_points[at] == code_point)
        return true;
    if (g.count == day_glyphs_max)
        return false;
    for (std::uint32_t i = g.count; i > at; --i)
        g.code_points[i] = g.code_points[i - 1];
    g.code_points[at] = static_cast<std::uint16_t>(code_point);
    ++g.count;
    return true;
}

// Every character of the list that the built-in font lacks, walked as the text drawer walks.
bool gather_wanted(DayGlyphs& g) {
    for (const MessageNode* node = &overlay.messages; node != nullptr; node = node->next) {
        const char* text = node->text;
        for (std::size_t i = 0; i < message_text_bytes && text[i] != 0;) {
            if (static_cast<unsigned char>(text[i]) < 0x80) {
                ++i;
                continue;
            }
            // A character of two or three bytes: the text's NUL ends it within the node.
            if (i + 2 >= message_text_bytes)
                break;
            std::size_t bytes;
            const std::uint32_t code = read_character(text, i, bytes);
            if (bytes == 0)
                break;
            i += bytes;
            const std::uint32_t code_point = code_point_of(code);
            if (code_point == 0 || find_standard_glyph(code, nullptr) != nullptr)
                continue;
            if (!add_wanted(g, code_point))
                return true;
        }
    }
    return g.count != 0;
}

bool read_exactly(SceUID fd, void* into, std::uint32_t bytes) {
    return sceIoRead(fd, into, bytes) == static_cast<int>(bytes);
}

// The file's count of glyphs, or 0 for a file that is not a glyph file of this version and of
// the size its count gives; the file is left at its code point list.
std::uint32_t read_header(SceUID fd, DayGlyphs& g) {
    unsigned char* const header = g.read_buffer;
    if (!read_exactly(fd, header, glyph_file_header_bytes) ||
        u16_at(header + 8) != glyph_file_version)
        return 0;
    for (std::size_t i = 0; i < sizeof glyph_file_magic; ++i) {
        if (header[i] != static_cast<unsigned char>(glyph_file_magic[i]))
            return 0;
    }
    const std::uint32_t count = u16_at(header + 10);
    if (count > glyph_file_glyphs_max)
        return 0;
    // A file cut short or run on is not of the layout its count gives: nothing in it is sure.
    const std::int64_t size =
        glyph_file_header_bytes + std::int64_t{2 + glyph_record_bytes} * count;
    if (sceIoLseek(fd, 0, seek_from_end) != size ||
        sceIoLseek(fd, glyph_file_header_bytes, seek_from_start) != glyph_file_header_bytes)
        return 0;
    return count;
}

// Finds each wanted code point in the file's list: its position there replaces its offset
// (file_index). Reads chunks up to the last wanted one; a list out of order ends the search.
// Entries not found get no position (glyph_file_glyphs_max).
void find_in_list(SceUID fd, DayGlyphs& g, std::uint32_t file_count) {
    std::uint32_t wanted = 0;
    std::uint32_t previous = 0;
    for (std::uint32_t i = 0; i < g.count; ++i)
        g.offsets[i] = glyph_file_glyphs_max;
    for (std::uint32_t first = 0; first < file_count && wanted < g.count;
         first += day_glyph_list_chunk) {
        std::uint32_t in_chunk = file_count - first;
        if (in_chunk > day_glyph_list_chunk)
            in_chunk = day_glyph_list_chunk;
        if (!read_exactly(fd, g.read_buffer, in_chunk * 2))
            return;
        for (std::uint32_t k = 0; k < in_chunk && wanted < g.count; ++k) {
            const std::uint32_t code_point = u16_at(g.read_buffer + 2 * k);
            if (first + k != 0 && code_point <= previous)
                return;
            previous = code_point;
            while (wanted < g.count && g.code_points[wanted] < code_point)
                ++wanted;
            if (wanted < g.count && g.code_points[wanted] == code_point)
                g.offsets[wanted++] = first + k;
        }
    }
}

// Stores one record's glyph in data; false for a record of a width out of range or when the
// data is full.
bool keep_glyph(DayGlyphs& g, std::uint32_t entry, const unsigned char* record) {
    const std::uint32_t width = u16_at(record);
    if (width < 1 || width > glyph_rows_per_glyph)
        return false;
    const std::uint32_t bytes = width == 16 ? 32 : (1 + 16 * width + 3) / 4 * 4;
    if (day_glyph_data_bytes - g.data_used < bytes)
        return false;
    unsigned char* const out = g.data + g.data_used;
    if (width == 16) {
        auto* rows = reinterpret_cast<std::uint16_t*>(out);
        for (std::uint32_t r = 0; r < glyph_rows_per_glyph; ++r)
            rows[r] = static_cast<std::uint16_t>(u16_at(record + 2 + 2 * r));
    } else {
        out[0] = static_cast<unsigned char>(width < 10 ? '0' + width : 'A' + width - 10);
        for (std::uint32_t r = 0; r < glyph_rows_per_glyph; ++r) {
            const std::uint32_t row = u16_at(record + 2 + 2 * r);
            for (std::uint32_t x = 0; x < width; ++x)
                out[1 + r * width + x] = (row >> (15 - x) & 1) != 0 ? '@' : '.';
        }
    }
    g.offsets[entry] = g.data_used;
    g.widths[entry] = static_cast<std::uint8_t>(width);
    g.data_used += bytes;
    return true;
}

// Reads the record of every entry found, in file order, and keeps those read whole; the
// table then holds them alone, still ascending.
void read_glyphs(SceUID fd, DayGlyphs& g, std::uint32_t file_count) {
    const std::uint32_t records = glyph_file_header_bytes + 2 * file_count;
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < g.count; ++i) {
        const std::uint32_t file_index = g.offsets[i];
        if (file_index >= file_count)
            continue;
        const std::int64_t at = records + std::int64_t{glyph_record_bytes} * file_index;
        if (sceIoLseek(fd, at, seek_from_start) != at ||
            !read_exactly(fd, g.read_buffer, glyph_record_bytes))
            break;
        g.code_points[kept] = g.code_points[i];
        if (keep_glyph(g, kept, g.read_buffer))
            ++kept;
    }
    g.count = kept;
}

} // namespace

void free_day_glyphs() {
    DayGlyphs* const old = day_glyphs;
    day_glyphs = nullptr;
    if (old != nullptr)
        block_free(old);
}

void forget_edition_blocks() {
    day_glyphs = nullptr;
}

void load_day_glyphs() {
    free_day_glyphs();
    auto* g = static_cast<DayGlyphs*>(block_alloc(sizeof(DayGlyphs)));
    if (g == nullptr)
        return;
    g->count = 0;
    g->data_used = 0;
    char path[path_buffer_bytes] = "";
    SceUID fd = -1;
    if (gather_wanted(*g) && append_text(path, sizeof path, overlay.base_dir) &&
        append_text(path, sizeof path, glyph_file_name) &&
        (fd = sceIoOpen(path, read_only, any_access)) >= 0) {
        const std::uint32_t file_count = read_header(fd, *g);
        find_in_list(fd, *g, file_count);
        read_glyphs(fd, *g, file_count);
        sceIoClose(fd);
    }
    if (fd < 0 || g->count == 0) {
        block_free(g);
        return;
    }
    day_glyphs = g;
}

// The kanji edition's day: both files loaded for one clock reading, as in the standard edition,
// and then the glyphs of their characters. The last day's glyphs are returned first, so a
// reload never holds two days' glyphs. It takes the place of the plugin's weak definition.
void load_day_messages() {
    free_day_glyphs();
    sceRtcGetCurrentClockLocalTime(&overlay.now);
    load_month_file_for_now();
    load_countdown_file_for_now();
    load_day_glyphs();
}

int day_glyph_index(const DayGlyphs& g, std::uint32_t code_point) {
    int low = 0;
    int high = static_cast<int>(g.count);
    while (low < high) {
        const int mid = (low + high) / 2;
        if (g.code_points[mid] < code_point)
            low = mid + 1;
        else
            high = mid;
    }
    return low < static_cast<int>(g.count) && g.code_points[low] == code_point ? low : -1;
}
