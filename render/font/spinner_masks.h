// The four 32 x 32 masks of the turning frame: "@" drawn, "." left alone, rows top first.
#pragma once

inline constexpr int spinner_size = 32;

// Entry f - 1 is the mask of spinner_frame f (1..4).
extern const char* const spinner_masks[4];

// The same masks as runs of "@" a row, worked out from them when the plugin is built, so the
// frame is drawn without a test per pixel. A row holds at most four runs.
inline constexpr int spinner_max_runs = 4;
struct SpinnerRow {
    unsigned char runs;
    unsigned char start[spinner_max_runs];
    unsigned char length[spinner_max_runs];
};
struct SpinnerRuns {
    SpinnerRow rows[spinner_size];
};
// Entry f - 1 belongs to spinner_frame f, as in spinner_masks.
extern const SpinnerRuns spinner_runs[4];
