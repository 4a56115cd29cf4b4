// The frame-cost program: the overlay as draw_thread finds it in the middle of a cycle, with a
// message of the full 83 bytes and the background box on, and the list loaded for today so no
// reload happens; then draw_overlay the given number of times. Counting the instructions of
// runs with different frame counts gives the cost of one frame (scripts/bench-console-frame.sh).
//
// The message is chosen by DAYPLATE_FRAME_MESSAGE at build time: 0 = 83 ASCII characters,
// 1 = 27 kana and two digits (83 bytes of UTF-8), 2 = 27 kanji and two digits for the kanji
// edition, whose lookup then halves its table for every character.
#include <cstring>

#include "render/frame_composer.h"
#include "runtime/overlay_state.h"
#include "tests/console/frame_cost/frame_cost.h"

namespace {

constexpr const char* messages[] = {
    "The quick brown fox jumps over the lazy dog while the kettle boils: 0123456789 ABCD",
    "12あいうえおかきくけこさしすせそたちつてとなにぬねのはひ",
    "12誕生会議資料提出締切確認予定変更連絡電話番号住所氏名病",
};

void fill_menu_frame() {
    std::uint32_t* pixel = frame_cost_buffer();
    for (int i = 0; i < 512 * 272; ++i)
        pixel[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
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
    if (std::strlen(message) != message_text_bytes - 1)
        return 2; // not the full-length message this measures
    fill_menu_frame();
    set_up_overlay(message);
    for (int i = 0; i < frames; ++i)
        draw_overlay();
    return overlay.framebuffer.load(relaxed) == frame_cost_buffer() || frames == 0 ? 0 : 1;
}
