// What the page calls: the plugin on the simulated console, the checker, the settings keys and the
// agenda, over the memory stick the page lays out in the browser's in-memory file system.
//
// Calls that run simulated threads switch fibers, and Asyncify loses the return value of a call
// that did, so every call returns nothing and leaves its answer for dp_result.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "content/message_list.h"
#include "platform/host/sim_console.h"
#include "platform/rtc.h"
#include "runtime/overlay_state.h"
#include "tools/companion/checker/agenda.h"
#include "tools/companion/checker/check_stick.h"
#include "tools/companion/checker/region_window.h"
#include "tools/companion/checker/data_file.h"
#include "tools/companion/checker/settings_check.h"
#include "tools/companion/fixer/data_fixes.h"
#include "tools/companion/preview/menu_picture.h"
#include "tools/companion/preview/plugin_boot.h"
#include "tools/companion/preview/state_trace.h"
#include "web/page_result.h"

namespace {

// Where the page lays out the stick: the data files in <stick_root>/seplugins/dayplate/.
constexpr const char* stick_root = "/stick";

using web::json_string;
using web::result;

// Runs to the moment, then lets the threads due at exactly that moment have their turn, as the
// simulator program does before each capture.
void run_to(std::uint64_t at_us) {
    if (at_us > sim::virtual_time_us())
        sim::run_for(at_us - sim::virtual_time_us());
    sim::run_for(0);
}

// The lines the command-line agenda prints beside the days for files the plugin misreads,
// naming seplugins/dayplate/FILE as the checker's findings do.
std::string agenda_findings(const checker::Date& first, int days) {
    std::string out;
    if (::chdir(stick_root) != 0)
        return out;
    const std::filesystem::path folder = checker::data_folder("", checker::default_plugin_folder);
    for (const checker::Finding& finding : checker::agenda_file_findings(folder, first, days))
        out += checker::format_finding(finding) + "\n";
    return out;
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* dp_result() {
    return result.c_str();
}

// A fresh console at this local date-time with the plugin started on it; rgba (width x height
// bytes, may be null) is the menu's picture, otherwise the simulator's wallpaper.
EMSCRIPTEN_KEEPALIVE void dp_boot(int year, int month, int day, int hour, int minute, int second,
                                  const std::uint8_t* rgba, int width, int height) {
    sim::Config config;
    config.memory_stick = stick_root;
    config.start_time = ScePspDateTime{static_cast<std::uint16_t>(year),
                                       static_cast<std::uint16_t>(month),
                                       static_cast<std::uint16_t>(day),
                                       static_cast<std::uint16_t>(hour),
                                       static_cast<std::uint16_t>(minute),
                                       static_cast<std::uint16_t>(second),
                                       0};
    if (rgba != nullptr)
        lay_picture(rgba, width, height, config.buffer_width, config.menu_frame);
    boot_plugin(config);
    result.clear();
}

// Runs the console on by a span of virtual time (the live preview's frames).
EMSCRIPTEN_KEEPALIVE void dp_run_for(double microseconds) {
    if (microseconds > 0)
        sim::run_for(static_cast<std::uint64_t>(microseconds));
}

// Runs the console to a moment counted from module start.
EMSCRIPTEN_KEEPALIVE void dp_run_to(double at_us) {
    run_to(static_cast<std::uint64_t>(at_us));
}

EMSCRIPTEN_KEEPALIVE double dp_time_us() {
    return static_cast<double>(sim::virtual_time_us());
}

// The displayed buffer: 512 x 272 words, A8B8G8R8.
EMSCRIPTEN_KEEPALIVE std::uint32_t* dp_buffer() {
    return sim::displayed_buffer();
}

EMSCRIPTEN_KEEPALIVE void dp_set_pad(std::uint32_t buttons, int stick_x, int stick_y) {
    sim::set_pad(buttons, static_cast<std::uint8_t>(stick_x), static_cast<std::uint8_t>(stick_y));
}

// The overlay's state and the console's clock, as JSON.
EMSCRIPTEN_KEEPALIVE void dp_state() {
    ScePspDateTime now{};
    sceRtcGetCurrentClockLocalTime(&now);
    char clock[32];
    std::snprintf(clock, sizeof clock, "%04u-%02u-%02u %02u:%02u:%02u", now.year, now.month,
                  now.day, now.hour, now.minute, now.second);
    const OverlayReading state = read_overlay();
    std::string message;
    if (overlay.list_owner_ready.load(std::memory_order_acquire) != 0 && state.index >= 1 &&
        state.index <= state.count)
        if (MessageNode* node = message_at(&overlay.messages, state.index))
            message = node->text;
    char numbers[320];
    std::snprintf(numbers, sizeof numbers,
                  "\"time_us\":%llu,\"ready\":%d,\"mode\":\"%s\",\"index\":%d,\"count\":%d,"
                  "\"text_color\":\"%08X\",\"back_color\":\"%08X\",\"background_on\":%d,"
                  "\"offset_lines\":%u,\"text_alpha\":%d,\"back_alpha\":%d",
                  static_cast<unsigned long long>(sim::virtual_time_us()), state.ready,
                  mode_name(state.mode), state.index, state.count, state.text_color,
                  state.back_color, state.background_on, state.y_offset / framebuffer_line_bytes,
                  state.text_alpha, state.back_alpha);
    result = std::string("{") + numbers + ",\"clock\":" + json_string(clock) +
             ",\"message\":" + json_string(message) + "}";
}

// The checker's findings for the stick's data folder, as JSON: file name, line, severity and
// the text the command-line checker prints; the first max_findings of them, and how many more
// (a huge file can give a finding a line: the page shows the first ones and says how many more).
using web::max_findings;

EMSCRIPTEN_KEEPALIVE void dp_check() {
    // From the stick's top, so that findings name seplugins/dayplate/FILE as the command-line
    // checker names them under the stick folder it was given.
    if (::chdir(stick_root) != 0) {
        result = "{\"status\":2,\"findings\":[]}";
        return;
    }
    const std::filesystem::path folder = checker::data_folder("", checker::default_plugin_folder);
    checker::CheckReport report = checker::check_data_folder(folder);
    // A region's window that is over, or soon, after the files' own findings, as check says it.
    for (checker::Finding& finding : checker::stale_region_findings(folder, checker::pc_today()))
        report.findings.push_back(std::move(finding));
    const std::size_t shown = std::min(report.findings.size(), max_findings);
    // Whether a finding's fix would change its file: the page offers a Fix only then.
    std::map<std::string, std::string> bytes;
    auto has_fix = [&](const checker::Finding& f) {
        if (!fixer::can_fix(f.rule))
            return false;
        if (!bytes.count(f.file))
            bytes[f.file] = checker::read_data_file(f.file).bytes;
        return fixer::changes_file(f.rule, f.line, bytes[f.file]);
    };
    result = "{\"status\":" + std::to_string(checker::exit_status(report)) +
             ",\"more\":" + std::to_string(web::findings_beyond(report.findings, shown)) +
             ",\"findings\":[";
    for (std::size_t i = 0; i < shown; ++i) {
        const checker::Finding& finding = report.findings[i];
        result += i == 0 ? "" : ",";
        result += web::finding_json(finding, std::filesystem::path(finding.file).filename(),
                                    std::string(",\"fixable\":") +
                                        (has_fix(finding) ? "true" : "false"));
    }
    result += "]}";
}

// The agenda of `days` days from a date, as the command-line agenda prints it, the lines for
// files the plugin misreads after the days. It runs on a console of its own: the preview must
// be booted again afterwards.
EMSCRIPTEN_KEEPALIVE void dp_agenda(int year, int month, int day, int days) {
    result.clear();
    const checker::Date first{year, month, day};
    for (const checker::AgendaDay& d :
         checker::plugin_agenda(stick_root, checker::default_plugin_folder, first, days))
        result += checker::format_agenda_day(d);
    result += agenda_findings(first, days);
}

// The month's days as the agenda sees them, as JSON: for each day its weekday (0 for Sunday, the
// console's day-of-week service), its messages and the agenda's text for it, and the lines for
// the month's files the plugin misreads ("findings", to show under a day). Like dp_agenda it
// runs on a console of its own.
EMSCRIPTEN_KEEPALIVE void dp_agenda_month(int year, int month) {
    const int days = checker::days_in(month, year);
    result = "{\"year\":" + std::to_string(year) + ",\"month\":" + std::to_string(month) +
             ",\"days\":[";
    bool first_day = true;
    for (const checker::AgendaDay& d : checker::plugin_agenda(
             stick_root, checker::default_plugin_folder, checker::Date{year, month, 1}, days)) {
        result += first_day ? "" : ",";
        first_day = false;
        result += "{\"day\":" + std::to_string(d.date.day) + ",\"weekday\":" +
                  std::to_string(sceRtcGetDayOfWeek(d.date.year, d.date.month, d.date.day)) +
                  ",\"messages\":[";
        for (std::size_t i = 0; i < d.messages.size(); ++i)
            result += (i ? "," : "") + json_string(d.messages[i]);
        result += "],\"text\":" + json_string(checker::format_agenda_day(d)) + "}";
    }
    result += "],\"findings\":" + json_string(agenda_findings({year, month, 1}, days)) + "}";
}

// The settings keys as JSON, for the settings form: each key's meaning, range and default, the
// value the stick's settings file gives it and the line that sets it (0 for none), read as the
// checker reads the file.
EMSCRIPTEN_KEEPALIVE void dp_settings() {
    const std::filesystem::path folder =
        checker::data_folder(stick_root, checker::default_plugin_folder);
    const checker::DataFile file =
        checker::read_data_file(checker::find_ignoring_case(folder, "dayplate.ini"));
    const checker::SettingsReading reading =
        file.readable ? checker::read_settings(file) : checker::SettingsReading{};
    const checker::SettingsModel defaults;
    auto value = [](const SettingKey& key, std::uint32_t v) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "\"%08X\"", v);
        return checker::is_color(key) ? std::string(hex) : std::to_string(v);
    };
    result = std::string("{\"present\":") + (file.present ? "true" : "false") +
             ",\"readable\":" + (file.readable ? "true" : "false") + ",\"keys\":[";
    for (int i = 0; i < setting_key_count; ++i) {
        const SettingKey& key = setting_keys[i];
        result += (i ? "," : "");
        result += "{\"name\":" + json_string(key.name) + ",\"kind\":\"" +
                  (checker::is_color(key) ? "colour" : "number") +
                  "\",\"meaning\":" + json_string(checker::setting_meaning(key)) +
                  ",\"min\":" + std::to_string(key.min) + ",\"max\":" + std::to_string(key.max) +
                  ",\"fallback\":" + std::to_string(key.fallback) +
                  ",\"default\":" + value(key, checker::setting_value(defaults, key)) +
                  ",\"value\":" + value(key, checker::setting_value(reading.settings, key)) +
                  ",\"line\":" + std::to_string(reading.lines[i]) + "}";
    }
    result += "]}";
}

} // extern "C"
