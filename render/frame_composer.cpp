// The draw loop and one overlay frame: the turning frame, the weekday and the current message
// blended into the displayed buffer, and the reload of the day's messages on a new date.
#include "render/frame_composer.h"

#include <atomic>
#include <cstdint>

#include "content/day_messages.h"
#include "content/message_list.h"
#include "platform/display.h"
#include "platform/rtc.h"
#include "platform/thread_manager.h"
#include "render/blend.h"
#include "render/font/spinner_masks.h"
#include "render/later_rows.h"
#include "render/mask_blend.h"
#include "render/overlay_layout.h"
#include "render/text.h"
#include "runtime/overlay_state.h"

namespace {

constexpr int pixel_format_a8b8g8r8 = 3;
constexpr std::uint32_t idle_pause_us = 5000; // poll interval while there is nothing to draw

constexpr int days_per_week = 7;

// The display reads the buffer out line by line from the end of the vertical blank, while the
// overlay is drawn into it from the blank's start; a line still being written then shows part
// old for a frame. Drawn whole in turn, the text's lines would all be finished by the message's
// last cells, after the scan-out has begun reading the top ones. So the frame draws its rows
// down to the text's sixth line, the weekday its top row and the message's cells from column
// 424 on their top five rows; the rest follows. No line of a message that fits the screen is
// then written late, with room to spare in the cost a pixel may take
// (tests/render/scanout_bench, docs/dev/performance.md).
constexpr int spinner_rows_first = 14;
constexpr TextLeaving weekday_leaving{0, 1, 0};
constexpr TextLeaving message_leaving{424, 5, 1};
// A cell that reaches the framebuffer's next line starts at or right of column 496: it then
// always comes to the cell drawer that draws what was left before it.
static_assert(message_leaving.column <= framebuffer_line_pixels - 16);
static_assert(weekday_leaving.text < later_texts_max && message_leaving.text < later_texts_max &&
              weekday_leaving.text != message_leaving.text);
static_assert(sizeof(weekday_names) / sizeof(weekday_names[0]) == days_per_week);

// Nothing is drawn while hidden, nor before main_thread has handed over the message list.
bool nothing_to_draw() {
    return overlay.display_mode.load(relaxed) == MODE_HIDDEN ||
           overlay.list_owner_ready.load(std::memory_order_acquire) == 0;
}

// The frame always uses the full text alpha and never gets a background box. The colour is
// read once for the frame, for its rows drawn now and those left: a change shows in this frame
// or the next.
void draw_spinner(std::uint32_t* framebuffer, LaterRows& later) {
    const unsigned mask_number = overlay.spinner_frame.load(relaxed) - 1u;
    if (mask_number >= sizeof(spinner_masks) / sizeof(spinner_masks[0]))
        return;
    const std::uint8_t alpha = overlay.text_alpha_max.load(relaxed);
    if (alpha == 0)
        return; // blending at alpha 0 leaves every pixel as it is
    const PreparedBlend ink = prepare_blend(alpha, overlay.text_color.load(relaxed));
    std::uint32_t* top_left = framebuffer + overlay.y_offset.load(relaxed) / sizeof *framebuffer +
                              spinner_origin.y * framebuffer_line_pixels + spinner_origin.x;
    blend_spinner_runs(top_left, spinner_runs[mask_number], 0, spinner_rows_first, ink);
    later.spinner = &spinner_runs[mask_number];
    later.spinner_top_left = top_left;
    later.spinner_first_row = spinner_rows_first;
    later.spinner_ink = ink;
}

void draw_weekday(LaterRows& later) {
    const ScePspDateTime& now = overlay.now;
    const auto day = static_cast<unsigned>(sceRtcGetDayOfWeek(now.year, now.month, now.day));
    if (day < days_per_week)
        draw_text_leaving(weekday_origin.x, weekday_origin.y, weekday_names[day],
                          overlay.text_alpha_max.load(relaxed), weekday_leaving, later);
}

// The ticker may have advanced the index from a count that a reload has since replaced, so
// the index is used only within the current count; otherwise the first message is shown.
void draw_message(LaterRows& later) {
    const int count = overlay.message_count.load(relaxed);
    if (count == 0)
        return;
    int index = overlay.message_index.load(relaxed);
    if (index < 1 || index > count)
        index = 1;
    const MessageNode* node = message_at(&overlay.messages, index);
    if (node != nullptr)
        draw_text_leaving(message_origin.x, message_origin.y, node->text,
                          overlay.text_alpha.load(relaxed), message_leaving, later);
}

// Its own function, so the record of what was left is off the stack before a reload runs.
[[gnu::noinline]] void draw_layers(std::uint32_t* framebuffer) {
    LaterRows later;
    later.cell_count = 0;
    later.spinner = nullptr;
    draw_spinner(framebuffer, later);
    sceRtcGetCurrentClockLocalTime(&overlay.now);
    draw_weekday(later);
    draw_message(later);
    draw_later_rows(later);
}

bool date_changed() {
    const ScePspDateTime& now = overlay.now;
    return now.year != overlay.shown_year.load(relaxed) ||
           now.month != overlay.shown_month.load(relaxed) ||
           now.day != overlay.shown_day.load(relaxed);
}

} // namespace

int draw_thread(SceSize, void*) {
    for (;;) {
        while (nothing_to_draw())
            sceKernelDelayThread(idle_pause_us);
        draw_overlay();
        sceDisplayWaitVblankStart();
    }
}

void draw_overlay() {
    int mode = 0, width = 0, height = 0;
    sceDisplayGetMode(&mode, &width, &height);
    void* top = nullptr;
    int buffer_width = 0, pixel_format = 0;
    sceDisplayGetFrameBuf(&top, &buffer_width, &pixel_format, mode);
    auto* framebuffer = static_cast<std::uint32_t*>(top);
    overlay.framebuffer.store(framebuffer, relaxed);
    // The only layout the overlay draws into.
    if (buffer_width != framebuffer_line_pixels || pixel_format != pixel_format_a8b8g8r8)
        return;

    draw_layers(framebuffer);
    if (date_changed())
        reload_day_messages();
}

// Runs on draw_thread only, after this frame's message was drawn: the new list shows from the
// next frame on, starting with its first message. The shown date is the one date both files
// were loaded for.
void reload_day_messages() {
    clear_messages(&overlay.messages);
    load_day_messages();
    const int count = count_messages(&overlay.messages);
    overlay.message_count.store(
        static_cast<std::uint8_t>(count < max_messages ? count : max_messages), relaxed);
    overlay.message_index.store(1, relaxed);
    overlay.shown_year.store(overlay.now.year, relaxed);
    overlay.shown_month.store(overlay.now.month, relaxed);
    overlay.shown_day.store(overlay.now.day, relaxed);
}
