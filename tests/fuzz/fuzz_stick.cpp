// The fuzz targets' stick folder and checks.
#include "tests/fuzz/fuzz_stick.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "content/character_reading.h"
#include "content/message_list.h"
#include "platform/host/sim_console.h"
#include "runtime/overlay_state.h"
#include "tests/content/stick_console.h"

namespace fuzz {

namespace {

// The run's stick folder, removed when the fuzzer exits.
struct RunStick {
    std::filesystem::path path = stick::make_folder();
    ~RunStick() { stick::remove_folder(path); }
};

const std::filesystem::path& folder() {
    static const RunStick made;
    return made.path;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

bool is_digit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}

int number(const std::uint8_t* digits, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (!is_digit(digits[i])) {
            return -1;
        }
        value = value * 10 + (digits[i] - '0');
    }
    return value;
}

bool is_continuation(std::uint8_t c) {
    return c >= 0x80 && c <= 0xBF;
}

} // namespace

DatedInput split_date(const std::uint8_t* data, std::size_t size) {
    const auto* text = reinterpret_cast<const char*>(data);
    constexpr std::size_t header = 11; // "YYYY-MM-DD\n"
    if (size >= header && data[4] == '-' && data[7] == '-' && data[10] == '\n') {
        int year = number(data, 4);
        int month = number(data + 5, 2);
        int day = number(data + 8, 2);
        if (year >= 0 && month >= 1 && month <= 12 && day >= 1 && day <= 31) {
            return {stick::date(year, month, day), std::string_view(text + header, size - header)};
        }
    }
    return {stick::date(2024, 12, 24), std::string_view(text, size)};
}

// One console for the whole run: a fresh one per input would cost far more than the load. Every
// input leaves the partition empty (checked), so only the clock and the state record start anew.
void start_with_file(const ScePspDateTime& now, const std::string& name, std::string_view file) {
    static bool console_made = false;
    if (!console_made) {
        stick::start(folder(), now);
        console_made = true;
    }
    stick::write_data_file(folder(), name, file);
    sim::set_clock(now);
    stick::reset_state();
}

std::string whole_characters_only(std::string_view bytes) {
    std::string out(bytes);
    std::size_t pair_bytes = 0;
    read_character("\xCE\xB1", 0, pair_bytes); // 2 where the edition reads a pair as one
    for (std::size_t i = 0; i < out.size();) {
        auto lead = static_cast<std::uint8_t>(out[i]);
        if (lead < 0x80) {
            ++i;
        } else if (lead >= 0xE0 && lead <= 0xEF && i + 2 < out.size() &&
                   is_continuation(static_cast<std::uint8_t>(out[i + 1])) &&
                   is_continuation(static_cast<std::uint8_t>(out[i + 2]))) {
            i += 3;
        } else if (pair_bytes == 2 && lead >= 0xC2 && lead <= 0xDF && i + 1 < out.size() &&
                   is_continuation(static_cast<std::uint8_t>(out[i + 1]))) {
            i += 2;
        } else {
            out[i++] = '?';
        }
    }
    return out;
}

void check_messages(bool must_be_whole) {
    int count = 0;
    for (const MessageNode* node = &overlay.messages; node != nullptr; node = node->next) {
        if (++count > max_messages) {
            fail("more than 255 messages");
        }
        const void* nul = std::memchr(node->text, '\0', sizeof node->text);
        if (nul == nullptr) {
            fail("message without its NUL");
        }
        std::size_t length = static_cast<const char*>(nul) - node->text;
        for (std::size_t i = 0, bytes = 1; must_be_whole && i < length; i += bytes) {
            read_character(node->text, i, bytes);
            if (bytes == 0) {
                fail("message ends inside a character");
            }
        }
    }
}

void check_no_block_left() {
    clear_messages(&overlay.messages);
    if (!sim::live_blocks().empty()) {
        fail("a block was left in the partition");
    }
}

void fuzz_dated_loader(const std::uint8_t* data, std::size_t size, FileName file_name,
                       void (*load)()) {
    DatedInput input = split_date(data, size);
    const std::string name = file_name(input.now);
    for (bool whole : {false, true}) {
        start_with_file(input.now, name,
                        whole ? whole_characters_only(input.file) : std::string(input.file));
        load();
        check_messages(whole);
        check_no_block_left();
    }
}

} // namespace fuzz
