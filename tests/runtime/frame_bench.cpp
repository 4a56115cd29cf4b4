// Cost of one overlay frame (frame, weekday and an 83-byte message with the box on) next to a
// plain loop that blends as many pixels of a contiguous buffer, timed inside one benchmark so
// the ratio compares like with like; and how many simulated seconds the console runs per host
// second while the overlay draws every frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <string>

#include "render/font/spinner_masks.h"
#include "render/frame_composer.h"
#include "runtime/fade_ticker.h"
#include "runtime/overlay_state.h"
#include "tests/render/reference_blend.h"
#include "tests/runtime/console_fixture.h"
#include "tools/companion/checker/glyph_check.h"
#include "tools/companion/preview/plugin_boot.h"

namespace {

// 27 kana and two letters: 83 bytes, the most a message holds.
constexpr char message[] = "あしたはやまにのぼるので、おべんとうとカメラをもっていAB";
static_assert(sizeof message - 1 == 83);

int spinner_pixels() {
    int n = 0;
    for (int i = 0; i < spinner_size * spinner_size; ++i)
        n += spinner_masks[0][i] == '@' ? 1 : 0;
    return n;
}

void overlay_frame_against_reference(benchmark::State& state) {
    StickFolder stick;
    stick.write_data("msg12.txt", std::string("[22]\n*") + message + "\n");
    sim::Config config;
    config.memory_stick = stick.root();
    config.start_time = date_time(2026, 12, 22);
    sim::reset(config);
    reset_plugin_state();
    std::strcpy(overlay.base_dir, "ms0:/seplugins");
    overlay.text_color.store(0xBBFFFFFF, relaxed);
    overlay.back_color.store(0xBB000000, relaxed);
    recompute_fades();
    draw_overlay(); // the first frame loads the day's list
    if (overlay.message_count.load(relaxed) != 1) {
        state.SkipWithError("the message was not loaded");
        return;
    }

    // With the box on, every pixel of every cell is blended.
    const auto pixels =
        static_cast<std::size_t>(spinner_pixels() + 16 * 16 + checker::text_width(message) * 16);
    const TimesAgainstReference times =
        time_against_reference(state, pixels, 0xBB, 0xBBFFFFFF, [] { draw_overlay(); });
    const double frames = static_cast<double>(state.iterations());
    state.counters["pixels"] = static_cast<double>(pixels);
    state.counters["frame_us"] =
        std::chrono::duration<double, std::micro>(times.drawing).count() / frames;
    state.counters["reference_us"] =
        std::chrono::duration<double, std::micro>(times.reference).count() / frames;
    state.counters["ratio"] = times.ratio();
}
BENCHMARK(overlay_frame_against_reference)->Unit(benchmark::kMicrosecond);

void simulated_seconds_per_host_second(benchmark::State& state) {
    sim::Config config;
    config.memory_stick = std::string(DAYPLATE_SOURCE_DIR) + "/examples/stick";
    config.start_time = date_time(2026, 12, 24);
    boot_plugin(config);
    sim::run_for(3200 * ms); // start-up over: the overlay is drawn at every blank from here on
    for (auto _ : state)
        sim::run_for(1 * seconds);
    state.counters["simulated_s_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(simulated_seconds_per_host_second)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
