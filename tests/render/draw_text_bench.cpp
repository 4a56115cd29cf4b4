// Cost of drawing text per blended pixel, next to a plain loop that blends as many pixels of a
// contiguous buffer with the same arithmetic. Both are timed inside one benchmark so the ratio
// compares like with like; the counters are seconds per pixel (shown as ns) and the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/text.h"
#include "runtime/overlay_state.h"
#include "tests/render/reference_blend.h"
#include "tools/companion/checker/glyph_check.h"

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

void text_against_reference(benchmark::State& state, const char* text) {
    std::vector<std::uint32_t> frame(line_pixels * lines, 0xFF336699);
    // With the box on, every pixel of every cell is blended.
    const auto pixels = static_cast<std::size_t>(checker::text_width(text)) * 16;
    overlay.framebuffer.store(frame.data(), relaxed);
    overlay.y_offset.store(0, relaxed);
    overlay.text_color.store(0xBBFFFFFF, relaxed);
    overlay.back_color.store(0xBB000000, relaxed);
    overlay.back_alpha.store(palette_alpha, relaxed);
    overlay.background_on.store(1, relaxed);

    const TimesAgainstReference times =
        time_against_reference(state, pixels, palette_alpha, overlay.text_color.load(relaxed),
                               [text] { draw_text(40, 8, text, palette_alpha); });
    overlay.framebuffer.store(nullptr, relaxed);

    const double blended = static_cast<double>(pixels) * static_cast<double>(state.iterations());
    state.counters["pixels"] = static_cast<double>(pixels);
    state.counters["text_ns_per_px"] =
        std::chrono::duration<double, std::nano>(times.drawing).count() / blended;
    state.counters["ref_ns_per_px"] =
        std::chrono::duration<double, std::nano>(times.reference).count() / blended;
    state.counters["ratio"] = times.ratio();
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
