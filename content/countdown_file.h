// The countdown file: an event's day and the days left before it.
#pragma once

void load_countdown_file();
void apply_countdown_line(char* line);
