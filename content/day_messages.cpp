// The day's messages, both files loaded for one clock reading.
#include "content/day_messages.h"

#include "content/countdown_file.h"
#include "content/month_file.h"
#include "platform/rtc.h"
#include "runtime/overlay_state.h"

// The kanji edition links its own, which also reads the day's glyphs (render/font/day_glyphs.cpp):
// an edition's choice made at link time, like the font's.
[[gnu::weak]] void load_day_messages() {
    sceRtcGetCurrentClockLocalTime(&overlay.now);
    load_month_file_for_now();
    load_countdown_file_for_now();
}
