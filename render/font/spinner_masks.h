// The four 32 x 32 masks of the turning frame: "@" drawn, "." left alone, rows top first.
#pragma once

inline constexpr int spinner_size = 32;

// Entry f - 1 is the mask of spinner_frame f (1..4).
extern const char* const spinner_masks[4];
