// Importing 1,000 events over twelve months into an empty stick: one-off appointments, weekly
// meetings and yearly birthdays, the whole import including the proof with the plugin's loaders
// on every day of the window and the writes; and a calendar with one long unfolded line (a
// picture some programs put in an event as one base64 line), of 4 MB and of 16 MB, whose time
// must grow with its length, not its square. Run by hand: build/tests/importer/import_bench
#include <benchmark/benchmark.h>

#include "tests/importer/import_stick.h"

namespace {

std::string thousand_events() {
    std::string out;
    char event[256];
    for (int i = 0; i < 1000; ++i) {
        const int month = 1 + i % 12;
        const int day = 1 + i * 7 % 28;
        const char* rule = i % 10 == 0 ? "RRULE:FREQ=WEEKLY;COUNT=20\n" : i % 10 == 1 ? "RRULE:FREQ=YEARLY\n" : "";
        std::snprintf(event, sizeof event,
                      "BEGIN:VEVENT\nUID:e%d\nDTSTART;TZID=Europe/Berlin:2025%02d%02dT%02d%02d00\n"
                      "DTEND;TZID=Europe/Berlin:2025%02d%02dT%02d%02d00\n%sSUMMARY:よてい %d\nEND:VEVENT\n",
                      i, month, day, 8 + i % 10, i % 4 * 15, month, day, 9 + i % 10, i % 4 * 15, rule, i);
        out += event;
    }
    return vcalendar(out);
}

void import_thousand_events(benchmark::State& state) {
    const std::string calendar = thousand_events();
    std::size_t entries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ImportStick stick;
        const std::string path = stick.calendar(calendar);
        state.ResumeTiming();
        const importer::ImportReport report = stick.import(path, {2025, 1, 1}, 12, true);
        if (report.status != 0) {
            state.SkipWithError(report.error.c_str());
        }
        entries = report.entries;
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(import_thousand_events)->Unit(benchmark::kMillisecond);

// One event whose DESCRIPTION is a single line of the given length.
std::string one_long_line(std::size_t length) {
    std::string line = "DESCRIPTION:";
    line.reserve(length);
    while (line.size() < length) {
        line += "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo0123456789+/";
    }
    line.resize(length);
    return vcalendar("BEGIN:VEVENT\nUID:long\nDTSTART;VALUE=DATE:20250301\nSUMMARY:えいが\n" + line +
                     "\nEND:VEVENT\n");
}

void import_one_long_line(benchmark::State& state) {
    const std::string calendar = one_long_line(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        ImportStick stick;
        const std::string path = stick.calendar(calendar);
        state.ResumeTiming();
        const importer::ImportReport report = stick.import(path, {2025, 1, 1}, 12, false, true);
        if (report.status != 0 || report.entries != 1) {
            state.SkipWithError("the long line's event was not imported");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(import_one_long_line)->Arg(4'000'000)->Arg(16'000'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
