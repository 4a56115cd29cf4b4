// What the frame-cost frame draws: its messages, each filling the line right of the frame up
// to column 480, the screen's last, and the overlay state around them as draw_thread finds it
// in the middle of a cycle. The console count draws one message per program
// (frame_cost_main.cpp); the scan-out benchmark draws them all on the simulated console
// (tests/render/scanout_bench.cpp).
#pragma once

#include <cstring>

#include "content/day_messages.h"
#include "content/message_list.h"
#include "runtime/limits.h"
#include "runtime/overlay_state.h"
#include "tests/console/frame_cost/frame_cost.h"

struct FrameCostMessage {
    const char* kind; // as the console count's programs are named
    const char* text;
    int position;     // the message's place in a list of that many (1: the only one)
};

// The widest messages cost least a pixel: a cell's counting and look-up are shared by more
// pixels. So beside them stand narrow glyphs, spaces and a short message last in a full list.
inline constexpr FrameCostMessage frame_cost_messages[] = {
    // 64 characters, 418 pixels wide.
    {"ascii", "Dentist at 9:30, then lunch with Mia at noon; call the bank at 4", 1},
    // 27 kana and two digits (83 bytes of UTF-8), 401 wide.
    {"kana", "12あいうえおかきくけこさしすせそたちつてとなにぬねのはひ", 1},
    // 26 kanji and two digits, 432 wide, for the kanji edition, whose lookup finds each among
    // the day's glyphs read from its glyph file.
    {"kanji", "12誕生会議資料提出締切確認予定変更連絡電話番号住所氏名", 1},
    // The narrowest glyph, 3 columns, as often as a message holds: 249 wide.
    {"narrow",
     "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii", 1},
    // A wide glyph among three narrow ones, 83 bytes, 417 wide.
    {"mixed",
     "Wil.Wil.Wil.Wil.Wil.Wil.Wil.Wil.Wil.Wil.Wil.Wil.Wil.Wil.Wil.Wil.Wil.Wil.Wil.Wil.Wil", 1},
    // Lower-case words and their spaces, 423 wide.
    {"words", "Call the bank at four and ask Kim about the new card and rent", 1},
    // Two glyphs, the last of a full list: the list is walked to it every frame.
    {"last", "OK", max_messages},
    // What else an input method types, for the kanji edition: full-width digits, level 2 kanji,
    // symbols, half-width kana and a circled number (81 bytes, 392 wide: the half-width ones
    // and ① are 8).
    {"symbols", "１５時★珈琲曖鬱嘲嗅喩璧彙♪※→○●◎■□△ｶﾀｶﾅ①", 1},
};

// The list's messages before the last, when the drawn one is not the first.
inline MessageNode frame_cost_earlier_nodes[max_messages - 1];

// One message loaded for today (frame_cost_date), so no reload happens, the background box on
// and both fades halfway, so that every blend does real work. The text must fit a message. The
// day is loaded as a reload loads it, so the kanji edition reads the list's glyphs from its
// glyph file; the day's files add nothing.
inline void set_up_frame_cost_overlay(const char* message, int position = 1) {
    // Emptied through the list's own call, so it forgets where it last stood; the earlier
    // nodes are this file's, not blocks, and are unlinked first.
    overlay.messages.next = nullptr;
    clear_messages(&overlay.messages);
    MessageNode* node = &overlay.messages;
    for (int i = 1; i < position; ++i) {
        std::strcpy(node->text, "earlier");
        node->next = &frame_cost_earlier_nodes[i - 1];
        node = node->next;
    }
    std::strcpy(node->text, message);
    node->next = nullptr;
    load_day_messages();
    overlay.message_count.store(static_cast<std::uint8_t>(position), relaxed);
    overlay.message_index.store(static_cast<std::uint8_t>(position), relaxed);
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
