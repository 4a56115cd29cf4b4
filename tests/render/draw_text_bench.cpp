// Cost of drawing text per blended pixel, next to a plain loop that blends as many pixels of a
// contiguous buffer with the same arithmetic. Both are timed inside one benchmark so the ratio
// compares like with like; the counters are seconds per pixel (shown as ns) and the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/blend.h"
#include "render/text.h"
#include "runtime/overlay_state.h"

namespace {

constexpr int line_pixels = 512;
constexpr int lines = 272;
constexpr std::uint8_t palette_alpha = 0xBB; // the default palettes' alpha

// 83 bytes, the most a message holds.
constexpr char ascii_message[] =
    "Team meeting at 10:30 in room B, then lunch with Ken; mail the weekly report by 5pm";
static_assert(sizeof ascii_message - 1 == 83);
// 27 characters of three bytes: hiragana, katakana and a comma.
constexpr char kana_message[] = "あしたはやまにのぼるので、おべんとうとカメラをもってい";
static_assert(sizeof kana_message - 1 == 81);

int blended_pixels(const char* text) {
    int width = 0;
    for (std::size_t i = 0; text[i] != '\0';) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::uint32_t code = b;
        if (b >= 0x80) {
            code = std::uint32_t{b} << 16 |
                   std::uint32_t{static_cast<unsigned char>(text[i + 1])} << 8 |
                   static_cast<unsigned char>(text[i + 2]);
        }
        width += glyph_width(code);
        i += b < 0x80 ? 1 : 3;
    }
    return width * 16; // with the box on, every pixel of every cell is blended
}

void text_against_reference(benchmark::State& state, const char* text) {
    std::vector<std::uint32_t> frame(line_pixels * lines, 0xFF336699);
    std::vector<std::uint32_t> contiguous(static_cast<std::size_t>(blended_pixels(text)),
                                          0xFF336699);
    overlay.framebuffer.store(frame.data(), relaxed);
    overlay.y_offset.store(0, relaxed);
    overlay.text_color.store(0xBBFFFFFF, relaxed);
    overlay.back_color.store(0xBB000000, relaxed);
    overlay.back_alpha.store(palette_alpha, relaxed);
    overlay.background_on.store(1, relaxed);

    using clock = std::chrono::steady_clock;
    clock::duration text_time{};
    clock::duration reference_time{};
    for (auto _ : state) {
        const auto t0 = clock::now();
        draw_text(40, 8, text, palette_alpha);
        benchmark::ClobberMemory();
        const auto t1 = clock::now();
        const std::uint32_t colour = overlay.text_color.load(relaxed);
        for (std::uint32_t& p : contiguous) {
            p = blend_pixel(palette_alpha, colour, p);
        }
        benchmark::DoNotOptimize(contiguous.data());
        benchmark::ClobberMemory();
        const auto t2 = clock::now();
        text_time += t1 - t0;
        reference_time += t2 - t1;
    }
    overlay.framebuffer.store(nullptr, relaxed);

    const double pixels =
        static_cast<double>(contiguous.size()) * static_cast<double>(state.iterations());
    const double text_ns = std::chrono::duration<double, std::nano>(text_time).count() / pixels;
    const double ref_ns = std::chrono::duration<double, std::nano>(reference_time).count() / pixels;
    state.counters["pixels"] = static_cast<double>(contiguous.size());
    state.counters["text_ns_per_px"] = text_ns;
    state.counters["ref_ns_per_px"] = ref_ns;
    state.counters["ratio"] = text_ns / ref_ns;
}

void BM_DrawTextAscii(benchmark::State& state) {
    text_against_reference(state, ascii_message);
}
void BM_DrawTextKana(benchmark::State& state) {
    text_against_reference(state, kana_message);
}

BENCHMARK(BM_DrawTextAscii);
BENCHMARK(BM_DrawTextKana);

} // namespace

BENCHMARK_MAIN();
