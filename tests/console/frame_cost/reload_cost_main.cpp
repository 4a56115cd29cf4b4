// The reload-cost program, for the kanji edition: a day whose list holds as many characters of
// the glyph file as a day keeps (day_glyphs_max), spread over the whole file so that its code
// point list is read to the end, then the day's loading (load_day_messages, with no day files)
// the given number of times. Counting the instructions of runs with different counts gives the
// cost of one reload's glyphs (scripts/bench-console-frame.sh); the program prints the file
// calls of the run, "reads N seeks N", and the glyphs kept, "glyphs N".
#include "content/day_messages.h"
#include "content/message_list.h"
#include "render/font/day_glyphs.h"
#include "runtime/overlay_state.h"
#include "tests/console/frame_cost/frame_cost.h"

extern const unsigned char dayplate_glyph_file[];

namespace {

constexpr int per_message = (message_text_bytes - 1) / 3; // characters of up to three bytes

// "name N" and a line feed, N at most 9 digits.
void print_count(const char* name, int value) {
    char line[32];
    int length = 0;
    while (name[length] != 0) {
        line[length] = name[length];
        ++length;
    }
    line[length++] = ' ';
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        line[length++] = digits[--count];
    line[length++] = '\n';
    frame_cost_write(1, line, length);
}

std::uint32_t u16_at(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
}

// The list: day_glyphs_max code points of the file, evenly spread and highest first, in
// messages of per_message characters.
void set_up_list() {
    const std::uint32_t n = u16_at(dayplate_glyph_file + 10);
    char text[message_text_bytes];
    int in_text = 0;
    int bytes = 0;
    for (int i = day_glyphs_max; i-- > 0;) {
        const std::uint32_t cp =
            u16_at(dayplate_glyph_file + glyph_file_header_bytes + 2 * (i * (n - 1) / (day_glyphs_max - 1)));
        if (cp < 0x800) { // the file's two-byte characters, which the kanji edition reads whole
            text[bytes++] = static_cast<char>(0xC0 | cp >> 6);
        } else {
            text[bytes++] = static_cast<char>(0xE0 | cp >> 12);
            text[bytes++] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        }
        text[bytes++] = static_cast<char>(0x80 | (cp & 0x3F));
        if (++in_text == per_message || i == 0) {
            text[bytes] = 0;
            append_message(&overlay.messages, text);
            in_text = 0;
            bytes = 0;
        }
    }
}

} // namespace

extern "C" int frame_cost_main(int reloads) {
    set_up_list();
    for (int i = 0; i < reloads; ++i)
        load_day_messages();
    const FrameCostFileCalls calls = frame_cost_file_calls();
    print_count("reads", calls.reads);
    print_count("seeks", calls.seeks);
    print_count("glyphs", day_glyphs != nullptr ? static_cast<int>(day_glyphs->count) : 0);
    return 0;
}
