// Reads a whole file from the plugin folder into one block and hands each cleaned line, without
// comments or blanks, to a handler.
#include "content/line_reader.h"

#include "content/bounded_text.h"
#include "content/whole_file.h"
#include "runtime/overlay_state.h"

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Cleans the line at data[from], handles it unless empty, and returns where the next one begins.
// A line longer than the buffer keeps its first whole characters that fit: a cut key or value
// is still read as far as it goes, and the drawer never meets a broken character.
std::uint32_t clean_line(const char* data, std::uint32_t from, std::uint32_t count,
                         LineHandler handler) {
    char line[line_buffer_bytes];
    constexpr std::size_t capacity = line_buffer_bytes - 1;
    std::size_t length = 0;
    bool too_long = false;
    std::uint32_t end = end_of_line(data, from, count);
    for (std::uint32_t i = from; i < end; ++i) {
        if (is_blank(data[i])) {
            continue;
        }
        if (length == capacity) {
            too_long = true;
            break;
        }
        line[length++] = data[i];
    }
    if (too_long) {
        length = whole_characters_within(line, capacity);
    }
    line[length] = '\0';
    if (line[0] != '\0') {
        handler(line);
    }
    return end + 1;
}

void split_lines(const char* data, std::uint32_t count, const void* context) {
    LineHandler handler = *static_cast<const LineHandler*>(context);
    std::uint32_t position = 0;
    while (position < count) {
        if (data[position] == '#') {
            position = end_of_line(data, position, count) + 1;
        } else {
            position = clean_line(data, position, count, handler);
        }
    }
}

} // namespace

void read_text_file(const char* relative_path, FileBuffer source, LineHandler handler) {
    // A path that does not fit is a missing file: a cut path could name another file.
    char path[path_buffer_bytes] = "";
    if (!append_text(path, sizeof path, overlay.base_dir) ||
        !append_text(path, sizeof path, relative_path)) {
        return;
    }
    read_whole_file(path, source, split_lines, &handler);
}
