// The display's scan-out on the simulated console: the rows written after it read them.
#include "platform/host/scanout.h"

int rows_written_late(const RowStretch* stretches, int count, double seconds_per_pixel) {
    bool late[scanout_shown_lines] = {};
    int rows = 0;
    for (int i = 0; i < count; ++i) {
        const RowStretch& s = stretches[i];
        if (s.line < 0 || s.line >= scanout_shown_lines || late[s.line])
            continue;
        if (s.pixels_done * seconds_per_pixel > scanout_reads_line_at(s.line)) {
            late[s.line] = true;
            ++rows;
        }
    }
    return rows;
}

double scanout_margin_seconds(const RowStretch* stretches, int count, double seconds_per_pixel,
                              double start_seconds) {
    double margin = scanout_frame_seconds;
    for (int i = 0; i < count; ++i) {
        const RowStretch& s = stretches[i];
        if (s.line < 0 || s.line >= scanout_shown_lines)
            continue;
        const double left = scanout_reads_line_at(s.line) -
                            (start_seconds + s.pixels_done * seconds_per_pixel);
        if (left < margin)
            margin = left;
    }
    return margin;
}
