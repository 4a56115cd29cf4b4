// The trace compares the state record with its last snapshot whenever a thread gives up the
// CPU. Virtual time stands still while a thread runs, so each entry carries the exact virtual
// time of its change.
#include "tools/companion/preview/state_trace.h"

#include <cinttypes>
#include <cstdint>

#include "platform/host/sim_console.h"
#include "runtime/overlay_state.h"

namespace {

std::FILE* trace_out = nullptr;
bool trace_steps = false;
OverlayReading last;

void line(std::uint64_t us, const char* format, auto... values) {
    std::fprintf(trace_out, "%4" PRIu64 ".%06" PRIu64 " ", us / 1000000, us % 1000000);
    std::fprintf(trace_out, format, values...);
    std::fputc('\n', trace_out);
}

void report_changes(std::uint64_t us) {
    const OverlayReading now = read_overlay();
    const bool reloaded = now.year != last.year || now.month != last.month || now.day != last.day;
    if (now.ready != last.ready)
        line(us, "ready %d", now.ready);
    if (now.mode != last.mode)
        line(us, "mode %s", mode_name(now.mode));
    if (reloaded)
        line(us, "reload %04d-%02d-%02d count %d", now.year, now.month, now.day, now.count);
    else if (now.count != last.count)
        line(us, "count %d", now.count);
    if (now.index != last.index)
        line(us, "index %d", now.index);
    if (now.y_offset != last.y_offset)
        line(us, "offset %u lines", now.y_offset / framebuffer_line_bytes);
    if (now.text_color != last.text_color)
        line(us, "text colour %08X", now.text_color);
    if (now.back_color != last.back_color)
        line(us, "back colour %08X", now.back_color);
    if (now.background_on != last.background_on)
        line(us, "background %s", now.background_on ? "on" : "off");
    if (trace_steps && now.spinner != last.spinner)
        line(us, "spinner %d", now.spinner);
    if (trace_steps && now.text_alpha != last.text_alpha)
        line(us, "text alpha %d", now.text_alpha);
    if (trace_steps && now.back_alpha != last.back_alpha)
        line(us, "back alpha %d", now.back_alpha);
    last = now;
}

} // namespace

OverlayReading read_overlay() {
    return {overlay.ready.load(relaxed),         overlay.display_mode.load(relaxed),
            overlay.message_index.load(relaxed), overlay.message_count.load(relaxed),
            overlay.shown_year.load(relaxed),    overlay.shown_month.load(relaxed),
            overlay.shown_day.load(relaxed),     overlay.y_offset.load(relaxed),
            overlay.text_color.load(relaxed),    overlay.back_color.load(relaxed),
            overlay.background_on.load(relaxed), overlay.spinner_frame.load(relaxed),
            overlay.text_alpha.load(relaxed),    overlay.back_alpha.load(relaxed)};
}

const char* mode_name(int mode) {
    switch (mode) {
    case MODE_HIDDEN:
        return "hidden";
    case MODE_STEADY:
        return "steady";
    case MODE_CYCLE:
        return "cycle";
    default:
        return "unknown";
    }
}

void start_trace(std::FILE* out, bool steps) {
    trace_out = out;
    trace_steps = steps;
    last = read_overlay();
    sim::set_run_end_observer(report_changes);
}

void stop_trace() {
    sim::set_run_end_observer(nullptr);
    std::fflush(trace_out);
}
