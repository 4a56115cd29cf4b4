// The countdown file: [MM/DD] entries that give a message on the event's day and a count of the
// days left while the event lies later this month or in the next one.
#include "content/countdown_file.h"

#include <cstring>

#include "content/bounded_text.h"
#include "content/line_reader.h"
#include "content/message_list.h"
#include "content/month_file.h"
#include "content/parse_unsigned.h"
#include "runtime/overlay_state.h"

namespace {

// The fixed pieces of the messages, exact UTF-8 bytes; the spaces at their ends belong to them.
constexpr char today_before[] =
    "\xE3\x81\x8D\xE3\x82\x87\xE3\x81\x86\xE3\x81\xAF\x20";    // "きょうは "
constexpr char today_after[] = "\x20\xE3\x81\xA7\xE3\x81\x99"; // " です"
constexpr char until[] = "\x20\xE3\x81\xBE\xE3\x81\xA7\x20";   // " まで "
constexpr char days_word[] = "\xE6\x97\xA5";                   // "日"
static_assert(sizeof today_before - 1 == 13);
static_assert(sizeof today_after - 1 == 7);
static_assert(sizeof until - 1 == 8);
static_assert(sizeof days_word - 1 == 3);

constexpr std::size_t entry_head_bytes = 7; // "[MM/DD]"
constexpr std::size_t text_capacity = message_text_bytes - 1;
constexpr std::size_t today_text_limit =
    text_capacity - (sizeof today_before - 1) - (sizeof today_after - 1);
constexpr std::size_t count_digits = 2;
constexpr std::size_t countdown_text_limit =
    text_capacity - (sizeof until - 1) - count_digits - (sizeof days_word - 1);
static_assert(today_text_limit == 63 && countdown_text_limit == 70);
constexpr std::uint32_t max_count = 99;
constexpr std::uint32_t months_per_year = 12;

// The event text, cut to whole characters when it would not leave room for the fixed pieces.
void append_event_text(char* message, const char* text, std::size_t limit) {
    append_bytes(message, message_text_bytes, text, fitting_length(text, limit));
}

void append_today(const char* text) {
    char message[message_text_bytes] = "";
    append_text(message, sizeof message, today_before);
    append_event_text(message, text, today_text_limit);
    append_text(message, sizeof message, today_after);
    append_message(&overlay.messages, message);
}

void append_countdown(const char* text, std::uint32_t days) {
    char digits[count_digits + 1];
    format_two_digits(days, digits);
    char message[message_text_bytes] = "";
    append_event_text(message, text, countdown_text_limit);
    append_text(message, sizeof message, until);
    append_text(message, sizeof message, digits);
    append_text(message, sizeof message, days_word);
    append_message(&overlay.messages, message);
}

// Days from today to day d of next month, or max_count + 1 when a malformed day makes the
// 32-bit sum wrap around: such a count has no two-digit form.
std::uint32_t days_into_next_month(std::uint32_t days_this_month, std::uint32_t today,
                                   std::uint32_t d) {
    std::uint32_t rest_of_month = days_this_month - today;
    std::uint32_t count = rest_of_month + d;
    bool wrapped = rest_of_month > days_this_month || count < d;
    return wrapped ? max_count + 1 : count;
}

} // namespace

void load_countdown_file() {
    sceRtcGetCurrentClockLocalTime(&overlay.now);
    load_countdown_file_for_now();
}

void load_countdown_file_for_now() {
    read_text_file("/dayplate/msg_cd.txt", FileBuffer::message_block, apply_countdown_line);
}

void apply_countdown_line(char* line) {
    if (std::strlen(line) < entry_head_bytes || line[0] != '[' || line[6] != ']') {
        return;
    }
    line[3] = '\0';
    std::uint32_t m = parse_unsigned(line + 1, 10);
    line[6] = '\0';
    std::uint32_t d = parse_unsigned(line + 4, 10);
    const char* text = line + entry_head_bytes;

    std::int32_t days[13];
    std::memcpy(days, days_in_month, sizeof days);
    if (sceRtcIsLeapYear(overlay.now.year) != 0) {
        days[2] = 29;
    } else if (m == 2 && d == 29) {
        return;
    }
    std::uint32_t month_now = overlay.now.month;
    std::uint32_t day_now = overlay.now.day;
    if (month_now > months_per_year) {
        return; // no days_in_month entry for such a clock reading
    }
    std::uint32_t count;
    if (m == month_now) {
        if (d == day_now) {
            append_today(text);
            return;
        }
        if (d < day_now) {
            return;
        }
        count = d - day_now;
    } else if (m > month_now ? m - month_now == 1 : m + months_per_year - month_now <= 1) {
        count = days_into_next_month(static_cast<std::uint32_t>(days[month_now]), day_now, d);
    } else {
        return;
    }
    // Counts beyond two digits come only from malformed days; such entries are left out.
    if (count > max_count) {
        return;
    }
    append_countdown(text, count);
}
