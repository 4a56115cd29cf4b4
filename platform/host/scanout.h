// The display's scan-out on the simulated console: when the next frame reads each line of the
// shown buffer, and how many of the overlay's rows are written after it has read them when the
// plugin starts drawing at the start of the vertical blank.
//
// Video timing: 286 lines a frame, 272 of them shown and the other 14 the vertical blank, at
// 1.001 / 60 s a frame (59.94 Hz), as the console's emulator models its display (PPSSPP,
// Core/HW/Display.cpp: hCountPerVblank = 286; Core/HLE/sceDisplay.cpp: 1.001 / 60 s a vblank).
#pragma once

inline constexpr int scanout_lines_per_frame = 286;
inline constexpr int scanout_shown_lines = 272;
inline constexpr double scanout_frame_seconds = 1.001 / 60.0;
inline constexpr double scanout_line_seconds = scanout_frame_seconds / scanout_lines_per_frame;
inline constexpr double scanout_blank_seconds =
    (scanout_lines_per_frame - scanout_shown_lines) * scanout_line_seconds;

// When the next frame's scan-out starts reading the line (0 = the top), counted from the start
// of the blank, where the plugin's draw begins.
constexpr double scanout_reads_line_at(int line) {
    return scanout_blank_seconds + line * scanout_line_seconds;
}

// The plugin's time for one blended pixel: its instructions at one a cycle, plus a load and a
// store of the framebuffer, each costing cycles_per_access more, at the console's CPU clock
// (222 MHz, its clock unless a game raises it; the home menu does not).
inline constexpr double console_clock_hz = 222e6;
// A framebuffer access the bus answers at once (the store into the write buffer, the load
// from memory that is not busy): a few cycles of the 111 MHz bus.
inline constexpr double typical_cycles_per_access = 8;
// Every access an uncached round trip to video memory while the display reads it too.
inline constexpr double pessimistic_cycles_per_access = 30;
constexpr double seconds_per_blended_pixel(double instructions_per_pixel,
                                           double cycles_per_access) {
    return (instructions_per_pixel + 2 * cycles_per_access) / console_clock_hz;
}

// One stretch of a row as the drawing finishes it: the screen line, and the count of pixels
// the frame has blended when its last pixel is written.
struct RowStretch {
    int line;
    int pixels_done;
};

// The lines of which some stretch is written after the scan-out began reading that line: those
// show part old, part new for a frame. Each line counts once.
int rows_written_late(const RowStretch* stretches, int count, double seconds_per_pixel);

// The least time by which the drawing finishes a row before the scan-out reads its line, over
// every stretch on a shown line, when the draw starts start_seconds after the blank began
// (negative: that row is late). Without such a stretch, the blank's whole length and more.
double scanout_margin_seconds(const RowStretch* stretches, int count, double seconds_per_pixel,
                              double start_seconds);

// What the pessimistic case assumes beyond the uncached access, each with its cost: a delay
// before the draw's first store, cycles a blended pixel, time taken once in the frame, or
// cycles for each 64-byte line of code the frame runs (the last two put before every row,
// which is the worst place for them). The code's lines are counted on the console's build by
// scripts/bench-console-frame.sh; the rest is not measured: the emulator runs its services in
// no time and has no caches or stalls to measure.
struct ScanoutAssumption {
    const char* what;
    double start_delay_seconds;
    double cycles_per_pixel;
    double frame_seconds;
    double cycles_per_code_line;
};
inline constexpr int cache_line_bytes = 64;
// The frame's code in lines, when no count of the console's build is at hand.
inline constexpr int default_frame_code_lines = 8 * 1024 / cache_line_bytes;
inline constexpr ScanoutAssumption pessimistic_assumptions[] = {
    // draw_thread wakes at the blank's interrupt, after the system's own handlers and a switch
    {"the draw starts 100 us after the blank", 100e-6, 0, 0, 0},
    // 30 of the 33 read-backs of the 8-column strip follow their multiplication at once: a
    // pixel's second product needs its first read back (one result register), and the compiler
    // moves nothing of the next pixel up between them, whatever scheduling it is given. Two a
    // pixel, each assumed to wait 2 cycles for its product
    {"each of a pixel's 2 products read back 2 cycles early", 0, 2 * 2, 0, 0},
    // every line of the code the frame runs fetched once a frame, at the uncached access's cost
    {"each line of the frame's code missed once a frame, 30 cycles a 64-byte line", 0, 0, 0,
     pessimistic_cycles_per_access},
    // sceRtcGetCurrentClockLocalTime and sceRtcGetDayOfWeek between the frame and the texts
    {"the clock read and the weekday's calculation mid-draw, 20 us", 0, 0, 20e-6, 0},
    // the module writes nothing back: its stores reach the display only through an uncached
    // buffer, which the access cost above already assumes
    {"the menu's buffer uncached (no cost beyond the access's)", 0, 0, 0, 0},
};
