// The monthly message file: the lines beginning with an asterisk right below today's day tag.
#include "content/month_file.h"

#include <cstring>

#include "content/bounded_text.h"
#include "content/message_list.h"
#include "content/whole_file.h"
#include "runtime/overlay_state.h"

namespace {

constexpr std::uint32_t tag_chars = 4; // "[DD]"

// Where the four tag bytes first occur, or count when they do not before the end or a NUL.
std::uint32_t find_tag(const char* data, std::uint32_t count, const char* tag) {
    for (std::uint32_t i = 0; i < count && data[i] != '\0'; ++i) {
        if (count - i < tag_chars) {
            break;
        }
        if (data[i] == tag[0] && data[i + 1] == tag[1] && data[i + 2] == tag[2] &&
            data[i + 3] == tag[3]) {
            return i;
        }
    }
    return count;
}

// Appends the message lines that follow the line feed at line_feed, until a line that does not
// begin with an asterisk or the end of the data. A line longer than a message keeps its first
// whole characters that fit.
void append_entries(const char* data, std::uint32_t count, std::uint32_t line_feed) {
    char line[message_text_bytes];
    constexpr std::size_t capacity = message_text_bytes - 1;
    while (line_feed < count) {
        std::uint32_t start = line_feed + 1;
        if (start >= count || data[start] != '*') {
            return;
        }
        std::uint32_t end = end_of_line(data, start + 1, count);
        std::size_t length = end - (start + 1);
        if (length > capacity) {
            length = whole_characters_within(data + start + 1, capacity);
        }
        std::memcpy(line, data + start + 1, length);
        line[length] = '\0';
        append_message(&overlay.messages, line);
        line_feed = end;
    }
}

void parse_month(const char* data, std::uint32_t count, const void*) {
    char tag[tag_chars + 1] = "[";
    char day[3];
    format_two_digits(overlay.now.day, day);
    append_text(tag, sizeof tag, day);
    append_text(tag, sizeof tag, "]");
    std::uint32_t at = find_tag(data, count, tag);
    if (at == count) {
        return;
    }
    append_entries(data, count, end_of_line(data, at, count));
}

} // namespace

// Values beyond two digits have no two-digit form; they show as "??", which matches no tag.
void format_two_digits(std::uint32_t value, char* out) {
    if (value > 99) {
        out[0] = '?';
        out[1] = '?';
    } else {
        out[0] = static_cast<char>('0' + value / 10);
        out[1] = static_cast<char>('0' + value % 10);
    }
    out[2] = '\0';
}

void load_month_file() {
    sceRtcGetCurrentClockLocalTime(&overlay.now);
    load_month_file_for_now();
}

void load_month_file_for_now() {
    // A folder too long for the file name gives no messages rather than another file's.
    char path[path_buffer_bytes] = "";
    char month[3];
    format_two_digits(overlay.now.month, month);
    if (!append_text(path, sizeof path, overlay.base_dir) ||
        !append_text(path, sizeof path, "/dayplate/msg") ||
        !append_text(path, sizeof path, month) || !append_text(path, sizeof path, ".txt")) {
        return;
    }
    read_whole_file(path, FileBuffer::message_block, parse_month, nullptr);
}
