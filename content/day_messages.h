// The day's messages: the monthly file's entries, then the countdown messages, for one date.
#pragma once

// Reads the clock once into overlay.now and loads both files for that date, so that a
// midnight passing during a read cannot mix two days in one list; overlay.now then holds the
// date the list was loaded for.
void load_day_messages();
