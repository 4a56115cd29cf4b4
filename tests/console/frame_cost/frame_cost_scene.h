// What the frame-cost frame draws: its messages, each filling the line right of the frame up
// to column 480, the screen's last, and the overlay state around them as draw_thread finds it
// in the middle of a cycle. The console count draws one message per program
// (frame_cost_main.cpp); the scan-out benchmark draws them all on the simulated console
// (tests/render/scanout_bench.cpp).
#pragma once

#include <cstring>

#include "runtime/overlay_state.h"
#include "tests/console/frame_cost/frame_cost.h"

struct FrameCostMessage {
    const char* kind; // as the console count's programs are named
    const char* text;
};

inline constexpr FrameCostMessage frame_cost_messages[] = {
    // 64 characters, 418 pixels wide.
    {"ascii", "Dentist at 9:30, then lunch with Mia at noon; call the bank at 4"},
    // 27 kana and two digits (83 bytes of UTF-8), 401 wide.
    {"kana", "12あいうえおかきくけこさしすせそたちつてとなにぬねのはひ"},
    // 26 kanji and two digits, 432 wide, for the kanji edition, whose lookup finds each in its
    // own table.
    {"kanji", "12誕生会議資料提出締切確認予定変更連絡電話番号住所氏名"},
};

// One message loaded for today (frame_cost_date), so no reload happens, the background box on
// and both fades halfway, so that every blend does real work. The text must fit a message.
inline void set_up_frame_cost_overlay(const char* message) {
    std::strcpy(overlay.messages.text, message);
    overlay.messages.next = nullptr;
    overlay.message_count.store(1, relaxed);
    overlay.message_index.store(1, relaxed);
    overlay.text_color.store(overlay.text_palette[0].load(relaxed), relaxed);
    overlay.back_color.store(overlay.back_palette[0].load(relaxed), relaxed);
    overlay.text_alpha_max.store(0xBB, relaxed);
    overlay.back_alpha_max.store(0xBB, relaxed);
    overlay.text_alpha.store(0x80, relaxed);
    overlay.back_alpha.store(0x80, relaxed);
    overlay.background_on.store(1, relaxed);
    overlay.spinner_frame.store(2, relaxed);
    overlay.shown_year.store(frame_cost_date.year, relaxed);
    overlay.shown_month.store(frame_cost_date.month, relaxed);
    overlay.shown_day.store(frame_cost_date.day, relaxed);
    overlay.display_mode.store(MODE_CYCLE, relaxed);
    overlay.list_owner_ready.store(1, std::memory_order_release);
}
