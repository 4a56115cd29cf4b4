// The fade ticker: turns the spinner every tick and, while cycling, steps the text and
// background alphas along one shared fall/rise cycle, advancing the message at each bottom.
#include "runtime/fade_ticker.h"

#include <cstdint>

#include "runtime/overlay_state.h"

namespace {

constexpr std::uint8_t spinner_frame_count = 4;
constexpr std::uint8_t alpha_full = 255;

std::uint8_t sub_to_zero(std::uint8_t value, std::uint8_t step) {
    return value > step ? static_cast<std::uint8_t>(value - step) : 0;
}

std::uint8_t add_to_full(std::uint8_t value, std::uint8_t step) {
    const unsigned sum = static_cast<unsigned>(value) + step;
    return sum > alpha_full ? alpha_full : static_cast<std::uint8_t>(sum);
}

void turn_spinner() {
    const std::uint8_t frame = overlay.spinner_frame.load(relaxed);
    overlay.spinner_frame.store(frame < spinner_frame_count ? frame + 1 : 1, relaxed);
}

void advance_message() {
    const std::uint8_t index = overlay.message_index.load(relaxed);
    const std::uint8_t count = overlay.message_count.load(relaxed);
    overlay.message_index.store(index < count ? index + 1 : 1, relaxed);
}

void rise(std::uint8_t back, std::uint8_t text) {
    overlay.back_alpha.store(add_to_full(back, overlay.back_fade_in_step.load(relaxed)), relaxed);
    overlay.text_alpha.store(add_to_full(text, overlay.text_fade_in_step.load(relaxed)), relaxed);
    overlay.fading_in = true;
}

// One step of the cycle. The rows are tried in order; each bound is tested on both channels,
// so whichever channel reaches its bound first turns both.
void fade_step() {
    const std::uint8_t back = overlay.back_alpha.load(relaxed);
    const std::uint8_t text = overlay.text_alpha.load(relaxed);
    const std::uint8_t back_max = overlay.back_alpha_max.load(relaxed);
    const std::uint8_t text_max = overlay.text_alpha_max.load(relaxed);
    const std::uint8_t back_out = overlay.back_fade_out_step.load(relaxed);
    const std::uint8_t text_out = overlay.text_fade_out_step.load(relaxed);

    if (back >= back_max || text >= text_max) { // top: back to the maxima, then one step down
        overlay.back_alpha.store(sub_to_zero(back_max, back_out), relaxed);
        overlay.text_alpha.store(sub_to_zero(text_max, text_out), relaxed);
        overlay.fading_in = false;
    } else if (back < back_out || text < text_out) { // bottom: next message, turn upwards
        advance_message();
        rise(back, text);
    } else if (!overlay.fading_in) { // falling; the bottom row caught anything below its step
        overlay.back_alpha.store(static_cast<std::uint8_t>(back - back_out), relaxed);
        overlay.text_alpha.store(static_cast<std::uint8_t>(text - text_out), relaxed);
    } else {
        rise(back, text);
    }
}

// A channel's step: its maximum over the speed, at least 1 so that every fade moves.
std::uint8_t fade_step_for(std::uint8_t alpha_max, std::uint8_t speed) {
    const std::uint8_t step = speed != 0 ? static_cast<std::uint8_t>(alpha_max / speed) : alpha_max;
    return step != 0 ? step : 1;
}

} // namespace

void main_tick() {
    turn_spinner();
    if (overlay.display_mode.load(relaxed) != MODE_CYCLE)
        return;
    fade_step();
}

void recompute_fades() {
    const auto text_max = static_cast<std::uint8_t>(overlay.text_color.load(relaxed) >> 24);
    const auto back_max = static_cast<std::uint8_t>(overlay.back_color.load(relaxed) >> 24);
    overlay.text_alpha_max.store(text_max, relaxed);
    overlay.text_alpha.store(text_max, relaxed);
    overlay.back_alpha_max.store(back_max, relaxed);
    overlay.back_alpha.store(back_max, relaxed);

    const std::uint8_t in_speed = overlay.fade_in_speed.load(relaxed);
    const std::uint8_t out_speed = overlay.fade_out_speed.load(relaxed);
    overlay.text_fade_in_step.store(fade_step_for(text_max, in_speed), relaxed);
    overlay.text_fade_out_step.store(fade_step_for(text_max, out_speed), relaxed);
    overlay.back_fade_in_step.store(fade_step_for(back_max, in_speed), relaxed);
    overlay.back_fade_out_step.store(fade_step_for(back_max, out_speed), relaxed);
}
