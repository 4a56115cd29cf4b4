// The yardstick of the drawing benchmarks: a plain loop that blends a contiguous run of as many
// pixels as the drawing touches, with the same arithmetic, timed beside the drawing within each
// iteration so that the ratio of the two compares like with like.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/blend.h"

struct TimesAgainstReference {
    std::chrono::duration<double> drawing{};
    std::chrono::duration<double> reference{};
    double ratio() const { return drawing / reference; }
};

// Runs the benchmark's iterations: draw(), then the plain blend of pixel_count pixels.
template <typename Draw>
TimesAgainstReference time_against_reference(benchmark::State& state, std::size_t pixel_count,
                                             std::uint8_t alpha, std::uint32_t color, Draw draw) {
    std::vector<std::uint32_t> contiguous(pixel_count, 0xFF336699);
    using clock = std::chrono::steady_clock;
    TimesAgainstReference times;
    for (auto _ : state) {
        const auto t0 = clock::now();
        draw();
        benchmark::ClobberMemory();
        const auto t1 = clock::now();
        for (std::uint32_t& p : contiguous) {
            p = blend_pixel(alpha, color, p);
        }
        benchmark::DoNotOptimize(contiguous.data());
        benchmark::ClobberMemory();
        const auto t2 = clock::now();
        times.drawing += t1 - t0;
        times.reference += t2 - t1;
    }
    return times;
}
