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
