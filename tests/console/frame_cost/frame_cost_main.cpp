// The frame-cost program: the overlay as draw_thread finds it in the middle of a cycle, with a
// message that fills the line right of the frame (up to column 480, the screen's last) and the
// background box on, and the list loaded for today so no reload happens; then draw_overlay the
// given number of times. Counting the instructions of runs with different frame counts gives
// the cost of one frame (scripts/bench-console-frame.sh); the program prints the pixels a frame
// blends, "blended N", to divide by.
//
// The message is chosen by DAYPLATE_FRAME_MESSAGE at build time: 0 = 64 ASCII characters,
// 418 pixels wide; 1 = 27 kana and two digits (83 bytes of UTF-8), 401 wide; 2 = 26 kanji and
// two digits, 432 wide, for the kanji edition, whose lookup finds each in its own table.
#include <cstring>

#include "render/frame_composer.h"
#include "runtime/overlay_state.h"
#include "tests/console/frame_cost/frame_cost.h"

namespace {

constexpr const char* messages[] = {
    "Dentist at 9:30, then lunch with Mia at noon; call the bank at 4",
    "12あいうえおかきくけこさしすせそたちつてとなにぬねのはひ",
    "12誕生会議資料提出締切確認予定変更連絡電話番号住所氏名",
};

void fill_menu_frame() {
    std::uint32_t* pixel = frame_cost_buffer();
    for (int i = 0; i < 512 * 272; ++i)
        pixel[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
}

// Every blend here is at an alpha below 255 and sets the pixel's alpha byte to it, while the
// menu's pixels are opaque: the pixels blended are those no longer opaque. The overlay lies on
// rows 20 to 51 (y_offset 0), and a glyph past the line's end would land on the next row.
int blended_pixels() {
    const std::uint32_t* pixel = frame_cost_buffer() + 20 * 512;
    int blended = 0;
    for (int i = 0; i < 32 * 512; ++i)
        blended += pixel[i] >> 24 != 0xFF ? 1 : 0;
    return blended;
}

// "blended N" and a line feed.
void print_blended(int blended) {
    char line[24] = "blended ";
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + blended % 10);
        blended /= 10;
    } while (blended != 0);
    int length = 8;
    while (count > 0)
        line[length++] = digits[--count];
    line[length++] = '\n';
    frame_cost_write(1, line, length);
}

void set_up_overlay(const char* message) {
    std::strcpy(overlay.messages.text, message);
    overlay.messages.next = nullptr;
    overlay.message_count.store(1, relaxed);
    overlay.message_index.store(1, relaxed);
    overlay.text_color.store(overlay.text_palette[0].load(relaxed), relaxed);
    overlay.back_color.store(overlay.back_palette[0].load(relaxed), relaxed);
    overlay.text_alpha_max.store(0xBB, relaxed);
    overlay.back_alpha_max.store(0xBB, relaxed);
    overlay.text_alpha.store(0x80, relaxed); // mid-fade: every blend does real work
    overlay.back_alpha.store(0x80, relaxed);
    overlay.background_on.store(1, relaxed);
    overlay.spinner_frame.store(2, relaxed);
    overlay.shown_year.store(frame_cost_date.year, relaxed);
    overlay.shown_month.store(frame_cost_date.month, relaxed);
    overlay.shown_day.store(frame_cost_date.day, relaxed);
    overlay.display_mode.store(MODE_CYCLE, relaxed);
    overlay.list_owner_ready.store(1, std::memory_order_release);
}

} // namespace

extern "C" int frame_cost_main(int frames) {
    static_assert(DAYPLATE_FRAME_MESSAGE >= 0 && DAYPLATE_FRAME_MESSAGE <= 2);
    const char* message = messages[DAYPLATE_FRAME_MESSAGE];
    if (std::strlen(message) > message_text_bytes - 1)
        return 2; // longer than a message can be
    fill_menu_frame();
    set_up_overlay(message);
    for (int i = 0; i < frames; ++i)
        draw_overlay();
    print_blended(blended_pixels()); // in every run, so its cost drops out of the difference
    return overlay.framebuffer.load(relaxed) == frame_cost_buffer() || frames == 0 ? 0 : 1;
}
