// Where the overlay's pieces stand on the screen, before the vertical offset moves them all
// down; the composer draws there, and the companion measures messages against it.
#pragma once

#include "render/font/spinner_masks.h"

struct Position {
    int x, y;
};
inline constexpr Position spinner_origin{10, 20};
inline constexpr Position weekday_origin{18, 28}; // the frame's 16 x 16 hole
inline constexpr Position message_origin{44, 28}; // right of the frame

// The screen shows this much of the displayed buffer; nothing drawn is clipped to it.
inline constexpr int screen_columns = 480;
inline constexpr int screen_rows = 272;
// The row below the overlay's last: the frame reaches lowest of its pieces.
inline constexpr int overlay_end_row = spinner_origin.y + spinner_size;
