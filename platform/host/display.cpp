// The display: one shown framebuffer of buffer_width x 272 pixels, in 32-bit or 16-bit pixels,
// over which the home menu redraws its frame at every vertical blank.
#include "platform/display.h"

#include <cstring>
#include <stdexcept>

#include "platform/host/console_state.h"

namespace sim::detail {
namespace {

constexpr int format_565 = 0, format_5551 = 1, format_4444 = 2, format_8888 = 3;
constexpr int display_mode_lcd = 0;
// A thread that asked for the displayed buffer and then waits for the next vertical blank has
// drawn a frame; on the console that takes CPU time, which grows with what it drew. The emulator
// stage sees frames that changed 2112, 2976, 3584 and 3936 pixels of the menu's picture hold the
// CPU for 213, 289, 343 and 374 us after the blank (the loader, of lower priority, wakes that
// late): 25.5 us and 0.0885 us a changed pixel fit them to a microsecond.
constexpr std::uint64_t drawing_base_ns = 25500;
constexpr std::uint64_t drawing_ns_per_pixel = 88;

// Words of the displayed buffer that differ from the menu's picture: rows the drawing left alone
// are skipped whole.
std::uint64_t drawing_cost_us() {
    const Console& c = console();
    const std::size_t row_words = c.framebuffer.size() / screen_lines;
    std::uint64_t changed = 0;
    for (std::size_t row = 0; row < c.framebuffer.size(); row += row_words) {
        const std::uint32_t* shown = c.framebuffer.data() + row;
        const std::uint32_t* menu = c.menu_image.data() + row;
        if (std::memcmp(shown, menu, row_words * sizeof *shown) == 0)
            continue;
        for (std::size_t i = 0; i < row_words; ++i)
            changed += shown[i] != menu[i];
    }
    return (drawing_base_ns + changed * drawing_ns_per_pixel) / 1000;
}

bool is_16_bit(int format) {
    return format != format_8888;
}

std::uint16_t pack_16(std::uint32_t abgr, int format) {
    std::uint32_t r = abgr & 0xff, g = abgr >> 8 & 0xff, b = abgr >> 16 & 0xff, a = abgr >> 24;
    if (format == format_565)
        return static_cast<std::uint16_t>(r >> 3 | (g >> 2) << 5 | (b >> 3) << 11);
    if (format == format_5551)
        return static_cast<std::uint16_t>(r >> 3 | (g >> 3) << 5 | (b >> 3) << 10 | (a >> 7) << 15);
    static_assert(format_4444 == 2);
    return static_cast<std::uint16_t>(r >> 4 | (g >> 4) << 4 | (b >> 4) << 8 | (a >> 4) << 12);
}

// The menu frame (A8B8G8R8 words) laid out in the buffer's own pixel format.
std::vector<std::uint32_t> menu_image(const std::vector<std::uint32_t>& frame, int format) {
    if (!is_16_bit(format))
        return frame;
    std::vector<std::uint32_t> packed((frame.size() + 1) / 2);
    auto* halves = reinterpret_cast<std::uint16_t*>(packed.data());
    for (std::size_t i = 0; i < frame.size(); ++i)
        halves[i] = pack_16(frame[i], format);
    return packed;
}

} // namespace

void reset_display() {
    Console& c = console();
    const Config& config = c.config;
    if (config.buffer_width < visible_width || config.buffer_width > 4096)
        throw std::invalid_argument("sim::Config::buffer_width must be 480 to 4096 pixels");
    if (config.pixel_format < format_565 || config.pixel_format > format_8888)
        throw std::invalid_argument("sim::Config::pixel_format must be 0 to 3");
    std::size_t pixels = static_cast<std::size_t>(config.buffer_width) * screen_lines;
    if (!config.menu_frame.empty() && config.menu_frame.size() != pixels)
        throw std::invalid_argument("sim::Config::menu_frame must hold buffer_width x 272 pixels");
    c.menu_image =
        menu_image(config.menu_frame.empty() ? wallpaper(config.buffer_width) : config.menu_frame,
                   config.pixel_format);
    c.framebuffer = c.menu_image;
    c.buffer_exposed = false;
}

// Until someone has asked for the buffer's address nothing can have drawn over the menu, so the
// redraw is skipped: idle scenarios then cost nothing per frame. Afterwards only lines that
// differ from the menu frame are written again (the overlay touches a few dozen of them), which
// gives the same pixels as a full copy for less memory traffic.
void redraw_menu_frame() {
    Console& c = console();
    if (!c.buffer_exposed)
        return;
    std::size_t line_bytes = static_cast<std::size_t>(c.config.buffer_width) *
                             (is_16_bit(c.config.pixel_format) ? 2 : 4);
    auto* shown = reinterpret_cast<unsigned char*>(c.framebuffer.data());
    const auto* menu = reinterpret_cast<const unsigned char*>(c.menu_image.data());
    for (int line = 0; line < screen_lines; ++line, shown += line_bytes, menu += line_bytes)
        if (std::memcmp(shown, menu, line_bytes) != 0)
            std::memcpy(shown, menu, line_bytes);
}

} // namespace sim::detail

using namespace sim::detail;

extern "C" int sceDisplayGetMode(int* mode, int* width, int* height) {
    if (mode)
        *mode = display_mode_lcd;
    if (width)
        *width = sim::visible_width;
    if (height)
        *height = sim::screen_lines;
    return 0;
}

extern "C" int sceDisplayGetFrameBuf(void** top_address, int* buffer_width, int* pixel_format,
                                     int sync) {
    (void)sync; // the shown buffer never changes here, so immediate and vblank sync agree
    Console& c = console();
    c.buffer_exposed = true;
    if (SimThread* self = calling_thread())
        self->asked_for_frame = true;
    if (top_address)
        *top_address = c.framebuffer.data();
    if (buffer_width)
        *buffer_width = c.config.buffer_width;
    if (pixel_format)
        *pixel_format = c.config.pixel_format;
    return 0;
}

extern "C" int sceDisplayWaitVblankStart() {
    SimThread& self = require_sim_thread("sceDisplayWaitVblankStart");
    if (self.asked_for_frame) {
        // The pixels are in place at once here; the console's CPU takes this long to put them
        // there, and threads of lower priority wait for it.
        self.asked_for_frame = false;
        hold_cpu(self, drawing_cost_us());
    }
    self.wait = WaitKind::vblank;
    self.run = RunState::waiting;
    block_current(self);
    return 0;
}

namespace sim {

std::uint32_t* displayed_buffer() {
    detail::console().buffer_exposed = true;
    return detail::console().framebuffer.data();
}

} // namespace sim
