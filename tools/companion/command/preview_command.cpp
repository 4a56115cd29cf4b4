// dayplate preview: boots the plugin from a memory stick folder and writes what the screen
// shows: a PNG at the end, the raw buffer, captures named by a scenario, an animated span.
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "tools/companion/preview/animation.h"
#include "tools/companion/command/commands.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/preview/frame_span.h"
#include "tools/companion/preview/output_file.h"
#include "tools/companion/preview/plugin_boot.h"
#include "tools/companion/preview/scenario.h"
#include "tools/companion/preview/screen_image.h"
#include "tools/companion/command/session_options.h"
#include "tools/companion/preview/state_trace.h"
#include "tools/companion/preview/text_values.h"

namespace {

constexpr const char* name = "preview";

// Start-up ends about 3.03 s after module start (each file open takes 10 ms), the first frame's
// reload about 20 ms later; the first fade step comes 102.4 ms after start-up, so this moment
// shows the first message at full strength.
constexpr std::uint64_t default_run_us = 3100000;
constexpr std::uint64_t default_animation_from_us = 3000000;
constexpr std::uint64_t default_animation_span_us = 6500000; // two fade cycles
constexpr long default_fps = 20;
// One run covers at most an hour of console time (about 9 s on the PC): a later moment is seen
// by setting the clock (--at, or a scenario's clock step), not by running up to it.
constexpr std::uint64_t max_run_us = std::uint64_t{3600} * 1000000;

struct PreviewOptions {
    SessionOptions session;
    std::uint64_t run_us = default_run_us;
    std::string png, raw, animation, scenario_file;
    std::uint64_t from_us = default_animation_from_us;
    std::optional<std::uint64_t> to_us;
    long fps = default_fps;
};

void print_help() {
    // The options' names and their columns stay; what they do is in the user's language.
    std::printf("%s\n%s\n\n", i18n::tr("usage: {1}", {"dayplate preview [OPTIONS]"}).c_str(),
                i18n::tr("Boots the plugin as the module loader would and writes the visible "
                         "480x272 screen."));
    struct Row {
        const char* option;
        const char* what;
    };
    static constexpr Row rows[] = {
        {"--for SECONDS      ",
         N_("when to take the still picture, counted from module start\n"
            "                     (default 3.1: the first message at full strength); the run goes\n"
            "                     on as long as the scenario or the animation needs, at most 3600 s\n"
            "                     (a later moment: set the clock with --at or a scenario)")},
        {"--png FILE         ", N_("the screen at that moment as PNG (default preview.png when no\n"
                                   "                     other output is named)")},
        {"--raw FILE         ", N_("the whole displayed buffer at that moment: 512x272 32-bit words,\n"
                                   "                     little-endian")},
        {"--animate FILE     ", N_("an animated WebP of a span of time")},
        {"--from SECONDS     ", N_("start of that span (default 3.0)")},
        {"--to SECONDS       ", N_("end of that span (default 6.5 s after --from)")},
        {"--fps N            ", N_("frames per second of the animation, 1 to 60 (default 20)")},
        {"--scenario FILE    ", N_("a timeline of pad, clock, power and capture steps")},
    };
    for (const Row& row : rows)
        std::printf("  %s%s\n", row.option, i18n::tr(row.what));
    std::fputs(session_options_help().c_str(), stdout);
}

bool parse_options(const CommandArgs& args, PreviewOptions& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const OptionResult r = take_session_option(args, i, o.session, error);
        if (r == OptionResult::error)
            return false;
        if (r == OptionResult::taken)
            continue;
        const std::string& option = args[i];
        std::string value;
        auto seconds = [&](std::uint64_t& us) {
            if (!option_value(args, i, value, error))
                return false;
            if (!parse_seconds(value, us)) {
                error = i18n::tr("{1} wants seconds, not \"{2}\"", {option, value});
                return false;
            }
            return true;
        };
        bool ok = true;
        if (option == "--for")
            ok = seconds(o.run_us);
        else if (option == "--from")
            ok = seconds(o.from_us);
        else if (option == "--to")
            ok = seconds(o.to_us.emplace());
        else if (option == "--png")
            ok = option_value(args, i, o.png, error);
        else if (option == "--raw")
            ok = option_value(args, i, o.raw, error);
        else if (option == "--animate")
            ok = option_value(args, i, o.animation, error);
        else if (option == "--scenario")
            ok = option_value(args, i, o.scenario_file, error);
        else if (option == "--fps") {
            ok = option_value(args, i, value, error);
            if (ok && !parse_int(value, 1, 60, o.fps)) {
                error = i18n::tr("--fps wants a number from 1 to 60, not \"{1}\"", {value});
                ok = false;
            }
        } else {
            error = i18n::tr("unknown option \"{1}\" (see: dayplate help preview)", {option});
            ok = false;
        }
        if (!ok)
            return false;
    }
    if (o.png.empty() && o.raw.empty() && o.animation.empty())
        o.png = "preview.png";
    const std::uint64_t to = o.to_us.value_or(o.from_us + default_animation_span_us);
    if (!o.animation.empty() && to <= o.from_us) {
        error = i18n::tr("--to must come after --from");
        return false;
    }
    o.to_us = to;
    return true;
}

struct Capture {
    std::uint64_t at_us;
    enum class Kind { png, raw, frame, span } kind;
    std::string file;
    std::uint64_t blank = 0; // span: the frame of this blank, as it stands at the frame's end
};

std::vector<Capture> plan_captures(const PreviewOptions& o, const Scenario& scenario) {
    std::vector<Capture> plan;
    for (const ScenarioStep& step : scenario.steps)
        if (step.kind == ScenarioStep::Kind::capture) {
            const bool raw = step.file.size() >= 4 && step.file.ends_with(".raw");
            plan.push_back({step.at_us, raw ? Capture::Kind::raw : Capture::Kind::png, step.file});
        } else if (step.kind == ScenarioStep::Kind::frames) {
            // Each frame as it stands at its end: everything drawn into it before the next blank.
            const std::uint64_t first = sim::first_vblank_at_or_after(step.at_us);
            for (std::uint64_t blank = first; blank < first + step.frame_count; ++blank)
                plan.push_back({sim::vblank_time_us(blank + 1) - 1, Capture::Kind::span, step.file, blank});
        }
    if (!o.animation.empty()) {
        const std::uint64_t frame_us = 1000000 / static_cast<std::uint64_t>(o.fps);
        for (std::uint64_t t = o.from_us; t < *o.to_us; t += frame_us)
            plan.push_back({t, Capture::Kind::frame, {}});
    }
    if (!o.png.empty())
        plan.push_back({o.run_us, Capture::Kind::png, o.png});
    if (!o.raw.empty())
        plan.push_back({o.run_us, Capture::Kind::raw, o.raw});
    std::stable_sort(plan.begin(), plan.end(),
                     [](const Capture& a, const Capture& b) { return a.at_us < b.at_us; });
    return plan;
}

// Runs to the moment, then lets the threads due at exactly that moment have their turn: a frame
// due at a vertical blank is then on the screen.
void run_to(std::uint64_t at_us) {
    if (at_us > sim::virtual_time_us())
        sim::run_for(at_us - sim::virtual_time_us());
    sim::run_for(0);
}

int to_ms(std::uint64_t us) {
    return static_cast<int>(us / 1000);
}

} // namespace

int preview_command(const CommandArgs& args) {
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        print_help();
        return 0;
    }
    PreviewOptions o;
    std::string error;
    if (!parse_options(args, o, error))
        return command_error(name, error);
    Scenario scenario;
    if (!o.scenario_file.empty())
        if (error = load_scenario(o.scenario_file, scenario); !error.empty())
            return command_error(name, error);
    const sim::Config config = console_config(o.session, error);
    if (!error.empty())
        return command_error(name, error);

    std::uint64_t end_us = o.run_us;
    if (!scenario.steps.empty())
        end_us = std::max(end_us, scenario.steps.back().at_us);
    if (!o.animation.empty())
        end_us = std::max(end_us, *o.to_us);
    if (end_us > max_run_us) {
        const std::string run = std::to_string(end_us / 1000000);
        const std::string most = std::to_string(max_run_us / 1000000);
        return command_error(
            name, end_us == o.run_us
                      ? i18n::tr("--for: the run would cover {1} s of console time; one run covers "
                                 "at most {2} s (to see a later moment, set the clock with --at or "
                                 "a scenario's clock step)",
                                 {run, most})
                      : i18n::tr("the run would cover {1} s of console time; one run covers at "
                                 "most {2} s (to see a later moment, set the clock with --at or a "
                                 "scenario's clock step)",
                                 {run, most}));
    }

    // Every output is checked before the run, as the inputs are, so none waits or is lost late.
    std::vector<std::string> outputs{o.png, o.raw, o.animation};
    for (const Capture& capture : plan_captures(o, scenario))
        outputs.push_back(capture.file);
    for (const std::string& file : outputs)
        if (!file.empty())
            if (error = output_problem(file); !error.empty())
                return command_error(name, error);

    boot_plugin(config);
    schedule_scenario(scenario);
    if (o.session.trace)
        start_trace(stdout, o.session.trace_steps);
    Animation animation(sim::visible_width, sim::screen_lines);
    std::map<std::string, FrameSpanWriter> spans;
    for (const Capture& capture : plan_captures(o, scenario)) {
        run_to(capture.at_us);
        switch (capture.kind) {
        case Capture::Kind::png:
            error = write_png(capture.file, visible_screen());
            break;
        case Capture::Kind::raw:
            error = write_raw_buffer(capture.file);
            break;
        case Capture::Kind::frame:
            error = animation.add_frame(visible_screen(), to_ms(capture.at_us - o.from_us));
            break;
        case Capture::Kind::span: {
            auto [it, opened] = spans.try_emplace(capture.file);
            if (opened)
                error = it->second.open(capture.file, std::size_t{512} * sim::screen_lines);
            if (error.empty())
                error = it->second.add(capture.blank, sim::displayed_buffer());
            break;
        }
        }
        if (!error.empty())
            return command_error(name, error, 1);
    }
    for (auto& [file, span] : spans)
        if (error = span.close(); !error.empty())
            return command_error(name, error, 1);
    run_to(end_us);
    if (o.session.trace)
        stop_trace();
    if (!o.animation.empty())
        if (error = animation.write(o.animation, to_ms(*o.to_us - o.from_us)); !error.empty())
            return command_error(name, error, 1);
    return 0;
}
