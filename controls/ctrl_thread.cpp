// The control thread: one pad sample per vertical blank, the chords checked in a fixed order,
// each acting on the shared state record.
#include "controls/ctrl_thread.h"

#include <cstdint>

#include "content/settings_keys.h"
#include "platform/ctrl.h"
#include "platform/display.h"
#include "platform/thread_manager.h"
#include "render/overlay_layout.h"
#include "runtime/fade_ticker.h"
#include "runtime/overlay_state.h"

namespace {

constexpr std::uint32_t button_l = 0x0100;
constexpr std::uint32_t button_r = 0x0200;
constexpr std::uint32_t button_cross = 0x4000;
constexpr std::uint32_t button_square = 0x8000;

constexpr std::uint32_t chord_mode = button_cross | button_r;
constexpr std::uint32_t chord_background = button_cross | button_l;
constexpr std::uint32_t chord_text_color = button_square | button_r;
constexpr std::uint32_t chord_back_color = button_square | button_l;
constexpr std::uint32_t chord_move = button_r;

constexpr std::uint32_t ready_poll_us = 5000;
constexpr std::uint32_t chord_pause_us = 300000; // a held chord repeats about three times a second

constexpr int sampling_every_vblank = 0;
constexpr int sampling_analog = 1;

constexpr std::uint8_t stick_up_below = 87;
constexpr std::uint8_t stick_down_from = 168;
constexpr std::uint8_t stick_level_min = 88; // a move needs the stick roughly straight up or down
constexpr std::uint8_t stick_level_max = 166;

constexpr std::uint32_t move_bytes = 2 * framebuffer_line_bytes;
constexpr std::uint32_t move_up_from = move_bytes;
// The settings' largest offset may still move down once, two lines further, and the overlay
// still ends inside the screen.
constexpr std::uint32_t move_down_below = max_offset_bytes + 1;
static_assert(max_offset_rows + move_bytes / framebuffer_line_bytes + overlay_end_row <=
              screen_rows);

struct PalettePositions {
    int text = 0; // 0..4: entry last chosen by a chord
    int back = 0;
};

bool held(std::uint32_t buttons, std::uint32_t chord) {
    return (buttons & chord) == chord;
}

int next_position(int position) {
    return position >= palette_size - 1 ? 0 : position + 1;
}

void step_mode() {
    const std::uint8_t mode = overlay.display_mode.load(relaxed);
    overlay.display_mode.store(mode == MODE_HIDDEN ? MODE_CYCLE : mode - 1, relaxed);
    recompute_fades();
    sceKernelDelayThread(chord_pause_us);
}

void toggle_background() {
    overlay.background_on.store(overlay.background_on.load(relaxed) != 0 ? 0 : 1, relaxed);
    sceKernelDelayThread(chord_pause_us);
}

void step_text_color(PalettePositions& positions) {
    positions.text = next_position(positions.text);
    overlay.text_color.store(overlay.text_palette[positions.text].load(relaxed), relaxed);
    recompute_fades();
    sceKernelDelayThread(chord_pause_us);
}

void step_back_color(PalettePositions& positions) {
    positions.back = next_position(positions.back);
    overlay.back_color.store(overlay.back_palette[positions.back].load(relaxed), relaxed);
    recompute_fades();
    sceKernelDelayThread(chord_pause_us);
}

void move(const SceCtrlData& pad) {
    if (pad.stick_x < stick_level_min || pad.stick_x > stick_level_max)
        return;
    const std::uint32_t offset = overlay.y_offset.load(relaxed);
    if (pad.stick_y < stick_up_below) {
        if (offset >= move_up_from)
            overlay.y_offset.store(offset - move_bytes, relaxed);
    } else if (pad.stick_y >= stick_down_from) {
        if (offset < move_down_below)
            overlay.y_offset.store(offset + move_bytes, relaxed);
    }
}

// One pass: every check reads the same sample, also those after a pause, in this order.
void poll_once(PalettePositions& positions) {
    SceCtrlData pad{};
    sceCtrlPeekBufferPositive(&pad, 1);
    const std::uint32_t buttons = pad.buttons;

    if (held(buttons, chord_mode))
        step_mode();
    if (overlay.display_mode.load(relaxed) != MODE_HIDDEN) {
        if (held(buttons, chord_background))
            toggle_background();
        if (held(buttons, chord_text_color))
            step_text_color(positions);
        if (held(buttons, chord_back_color) && overlay.background_on.load(relaxed) != 0)
            step_back_color(positions);
        if (held(buttons, chord_move))
            move(pad);
    }
    sceDisplayWaitVblankStart();
}

} // namespace

int ctrl_thread(SceSize, void*) {
    while (overlay.ready.load(relaxed) == 0)
        sceKernelDelayThread(ready_poll_us);
    sceCtrlSetSamplingCycle(sampling_every_vblank);
    sceCtrlSetSamplingMode(sampling_analog);
    PalettePositions positions; // both start at 0 whatever start-up selected
    for (;;)
        poll_once(positions);
}
