// How much faster than real time the simulated console runs idle threads that wait on vblanks
// (nothing drawn; the "speedup" counter is virtual seconds per host second), and how many
// thread switches it makes a second.
#include <benchmark/benchmark.h>

#include "platform/display.h"
#include "platform/host/sim_console.h"
#include "platform/thread_manager.h"

namespace {

int wait_vblanks(SceSize, void*) {
    for (;;)
        sceDisplayWaitVblankStart();
}

int tick(SceSize, void*) {
    for (;;)
        sceKernelDelayThread(102400);
}

int sleep_for_good(SceSize, void*) {
    sceKernelSleepThreadCB();
    return 0;
}

void start(const char* name, SceKernelThreadEntry entry, int priority) {
    sceKernelStartThread(sceKernelCreateThread(name, entry, priority, 1024, 0, nullptr), 0,
                         nullptr);
}

constexpr std::uint64_t one_virtual_second = 1000000;

void run_virtual_seconds(benchmark::State& state) {
    for (auto _ : state)
        sim::run_for(one_virtual_second);
    state.counters["speedup"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    sim::reset(sim::Config{});
}

// One thread waiting on every vblank.
void OneVblankWaiter(benchmark::State& state) {
    sim::reset(sim::Config{});
    start("draw_thread", wait_vblanks, 16);
    run_virtual_seconds(state);
}
BENCHMARK(OneVblankWaiter)->UseRealTime()->Unit(benchmark::kMillisecond);

// The plugin's four threads: a sleeper, a 102.4 ms ticker, the given draw thread and a vblank
// waiter for the pad.
void run_plugin_layout(benchmark::State& state, SceKernelThreadEntry draw_thread,
                       std::uint64_t schedule_seed = 0) {
    sim::Config config;
    config.schedule_seed = schedule_seed;
    sim::reset(config);
    start("update_thread", sleep_for_good, 17);
    start("main_thread", tick, 32);
    start("draw_thread", draw_thread, 16);
    start("ctrl_thread", wait_vblanks, 32);
    run_virtual_seconds(state);
}

// The plugin's layout at rest: the draw thread only waits on vblanks.
void PluginLayoutIdle(benchmark::State& state) {
    run_plugin_layout(state, wait_vblanks);
}
BENCHMARK(PluginLayoutIdle)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same under a seeded schedule exploration: every wake-up a little later, in any order.
void PluginLayoutIdleExploring(benchmark::State& state) {
    run_plugin_layout(state, wait_vblanks, 1);
}
BENCHMARK(PluginLayoutIdleExploring)->UseRealTime()->Unit(benchmark::kMillisecond);

int draw_each_vblank(SceSize, void*) {
    for (;;) {
        void* top = nullptr;
        int width = 0, format = 0;
        sceDisplayGetFrameBuf(&top, &width, &format, 0);
        auto* pixels = static_cast<std::uint32_t*>(top);
        for (int y = 20; y < 52; ++y) // a 32 x 32 square where the overlay's frame goes
            for (int x = 10; x < 42; ++x)
                pixels[y * width + x] ^= 0x00ffffffu;
        sceDisplayWaitVblankStart();
    }
}

// The same layout while the draw thread paints: the menu frame is then redrawn at every vblank.
void PluginLayoutDrawing(benchmark::State& state) {
    run_plugin_layout(state, draw_each_vblank);
}
BENCHMARK(PluginLayoutDrawing)->UseRealTime()->Unit(benchmark::kMillisecond);

int delay_one_microsecond(SceSize, void*) {
    for (;;)
        sceKernelDelayThread(1);
}

// The hand-over itself: two threads that block for 1 us each in turn, so every virtual
// microsecond holds two thread switches and little else. "switches" counts them per host second.
void TwoThreadsTakingTurns(benchmark::State& state) {
    constexpr std::uint64_t span_us = 10000;
    sim::reset(sim::Config{});
    start("a", delay_one_microsecond, 32);
    start("b", delay_one_microsecond, 32);
    for (auto _ : state)
        sim::run_for(span_us);
    state.counters["switches"] =
        benchmark::Counter(double(state.iterations()) * 2 * span_us, benchmark::Counter::kIsRate);
    sim::reset(sim::Config{});
}
BENCHMARK(TwoThreadsTakingTurns)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
