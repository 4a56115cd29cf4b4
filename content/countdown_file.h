// The countdown file: an event's day and the days left before it.
#pragma once

// Reads the clock into overlay.now, then loads that date's countdown messages.
void load_countdown_file();
// The countdown messages for the date in overlay.now, appended to the list.
void load_countdown_file_for_now();
void apply_countdown_line(char* line);
