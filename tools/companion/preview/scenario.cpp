// Reading scenario timelines and scheduling their steps on the simulated console.
#include "tools/companion/preview/scenario.h"

#include <cstdlib>
#include <sstream>

#include "platform/host/sim_console.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/preview/text_values.h"
#include "tools/companion/stickfs/limits.h"
#include "tools/companion/stickfs/stick_read.h"

namespace {

struct ButtonName {
    const char* name;
    std::uint32_t mask; // the pad's button bits
};

constexpr ButtonName button_names[] = {
    {"SELECT", 0x0001},   {"START", 0x0008},  {"UP", 0x0010},    {"RIGHT", 0x0020},
    {"DOWN", 0x0040},     {"LEFT", 0x0080},   {"L", 0x0100},     {"R", 0x0200},
    {"TRIANGLE", 0x1000}, {"CIRCLE", 0x2000}, {"CROSS", 0x4000}, {"SQUARE", 0x8000},
};

constexpr std::uint32_t power_suspending = 0x10000;
constexpr long max_span_frames = 60 * 60 * 10; // ten minutes of frames
constexpr std::uint32_t power_resumed = 0x40000;

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Fills step from the words after the time; returns what is wrong, or empty.
std::string parse_step(const std::vector<std::string>& w, ScenarioStep& step, ScenarioStep& pad) {
    const std::string& verb = w[1];
    const std::size_t args = w.size() - 2;
    auto need = [&](std::size_t n) {
        return args == n ? std::string()
                         : i18n::trn("{1} takes {2} argument", "{1} takes {2} arguments", n,
                                     {verb, std::to_string(n)});
    };
    if (verb == "hold") {
        if (auto e = need(1); !e.empty())
            return e;
        if (!parse_buttons(w[2], pad.buttons))
            return i18n::tr("unknown button in \"{1}\"", {w[2]});
        step = pad;
    } else if (verb == "release") {
        if (auto e = need(0); !e.empty())
            return e;
        pad.buttons = 0;
        pad.stick_x = pad.stick_y = 128;
        step = pad;
    } else if (verb == "stick") {
        if (auto e = need(2); !e.empty())
            return e;
        long x = 0, y = 0;
        if (!parse_int(w[2], 0, 255, x) || !parse_int(w[3], 0, 255, y))
            return i18n::tr("stick position must be two numbers 0 to 255");
        pad.stick_x = static_cast<std::uint8_t>(x);
        pad.stick_y = static_cast<std::uint8_t>(y);
        step = pad;
    } else if (verb == "clock") {
        if (auto e = need(2); !e.empty())
            return e;
        step.kind = ScenarioStep::Kind::clock;
        if (!parse_date_time(w[2], w[3], step.clock))
            return i18n::tr("clock wants YYYY-MM-DD HH:MM:SS, a real date and time");
    } else if (verb == "suspend" || verb == "resume") {
        if (auto e = need(0); !e.empty())
            return e;
        step.kind = ScenarioStep::Kind::power;
        step.power_flags = verb == "suspend" ? power_suspending : power_resumed;
    } else if (verb == "power") {
        if (auto e = need(1); !e.empty())
            return e;
        step.kind = ScenarioStep::Kind::power;
        char* end = nullptr;
        const unsigned long flags = std::strtoul(w[2].c_str(), &end, 16);
        if (w[2].empty() || *end != '\0' || flags > 0xFFFFFFFFul)
            return i18n::tr("power flags must be a hexadecimal number");
        step.power_flags = static_cast<std::uint32_t>(flags);
    } else if (verb == "capture") {
        if (auto e = need(1); !e.empty())
            return e;
        step.kind = ScenarioStep::Kind::capture;
        step.file = w[2];
    } else if (verb == "frames") {
        if (auto e = need(2); !e.empty())
            return e;
        long count = 0;
        if (!parse_int(w[2], 1, max_span_frames, count))
            return i18n::tr("frames wants a count from 1 to {1}", {std::to_string(max_span_frames)});
        step.kind = ScenarioStep::Kind::frames;
        step.frame_count = static_cast<std::uint32_t>(count);
        step.file = w[3];
    } else {
        return i18n::tr("unknown step \"{1}\"", {verb});
    }
    return {};
}

} // namespace

bool parse_buttons(const std::string& chord, std::uint32_t& buttons) {
    std::uint32_t mask = 0;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t end = chord.find('+', pos);
        const std::string name = chord.substr(pos, end - pos);
        bool known = false;
        for (const ButtonName& b : button_names)
            if (name == b.name) {
                mask |= b.mask;
                known = true;
            }
        if (!known)
            return false;
        if (end == std::string::npos)
            break;
        pos = end + 1;
    }
    buttons = mask;
    return true;
}

std::string load_scenario(const std::string& path, Scenario& out) {
    stickfs::ReadResult file = stickfs::read_file(path, stickfs::max_scenario_bytes);
    if (file.kind == stickfs::ReadResult::Kind::missing ||
        file.kind == stickfs::ReadResult::Kind::unreadable)
        return i18n::tr("{1}: cannot open", {path});
    if (!file.ok())
        return file.message(path);
    std::istringstream in(file.bytes);
    Scenario scenario;
    ScenarioStep pad; // the pad as the steps so far left it
    std::uint64_t last_us = 0;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::vector<std::string> w = words_of(line);
        if (w.empty())
            continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        ScenarioStep step;
        if (!parse_seconds(w[0], step.at_us))
            return where + i18n::tr("a step starts with its time in seconds, not \"{1}\"", {w[0]});
        if (step.at_us < last_us)
            return where + i18n::tr("time goes back (steps must be in time order)");
        if (w.size() < 2)
            return where + i18n::tr("a time needs a step after it");
        pad.at_us = step.at_us;
        if (const std::string e = parse_step(w, step, pad); !e.empty())
            return where + e;
        last_us = step.at_us;
        scenario.steps.push_back(step);
    }
    if (in.bad())
        return i18n::tr("{1}: read failed", {path});
    out = std::move(scenario);
    return {};
}

void schedule_scenario(const Scenario& scenario) {
    for (const ScenarioStep& step : scenario.steps) {
        switch (step.kind) {
        case ScenarioStep::Kind::pad:
            sim::at(step.at_us, [step] { sim::set_pad(step.buttons, step.stick_x, step.stick_y); });
            break;
        case ScenarioStep::Kind::clock:
            sim::at(step.at_us, [step] { sim::set_clock(step.clock); });
            break;
        case ScenarioStep::Kind::power:
            sim::at(step.at_us, [step] { sim::power_event(step.power_flags); });
            break;
        case ScenarioStep::Kind::capture:
        case ScenarioStep::Kind::frames:
            break; // taken by the caller, which runs the console up to that moment
        }
    }
}
