// The frame-cost program: the overlay as draw_thread finds it in the middle of a cycle, with a
// message that fills the line right of the frame (up to column 480, the screen's last) and the
// background box on, and the list loaded for today so no reload happens; then draw_overlay the
// given number of times. Counting the instructions of runs with different frame counts gives
// the cost of one frame (scripts/bench-console-frame.sh); the program prints the pixels a frame
// blends, "blended N", to divide by.
//
// The message is chosen by DAYPLATE_FRAME_MESSAGE at build time: an index into
// frame_cost_messages.
#include <cstring>

#include "render/frame_composer.h"
#include "runtime/overlay_state.h"
#include "tests/console/frame_cost/frame_cost.h"
#include "tests/console/frame_cost/frame_cost_scene.h"

namespace {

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

} // namespace

extern "C" int frame_cost_main(int frames) {
    static_assert(DAYPLATE_FRAME_MESSAGE >= 0 &&
                  DAYPLATE_FRAME_MESSAGE <
                      static_cast<int>(sizeof frame_cost_messages / sizeof *frame_cost_messages));
    const FrameCostMessage& drawn = frame_cost_messages[DAYPLATE_FRAME_MESSAGE];
    const char* message = drawn.text;
    if (std::strlen(message) > message_text_bytes - 1)
        return 2; // longer than a message can be
    fill_menu_frame();
    set_up_frame_cost_overlay(message, drawn.position);
    for (int i = 0; i < frames; ++i)
        draw_overlay();
    print_blended(blended_pixels()); // in every run, so its cost drops out of the difference
    return overlay.framebuffer.load(relaxed) == frame_cost_buffer() || frames == 0 ? 0 : 1;
}
