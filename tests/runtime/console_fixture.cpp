// The scenario tests' fake world.
#include "tests/runtime/console_fixture.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/companion/preview/state_trace.h"

namespace fs = std::filesystem;

StickFolder::StickFolder() : folder_("dayplate-stick") {}

void StickFolder::write(const std::string& relative_path, const std::string& content) const {
    const fs::path path = folder_.path() / relative_path;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::uint32_t menu_pixel(int x, int y) {
    return 0xFF000000u | static_cast<std::uint32_t>((x * 7 + y) & 0xFF) |
           static_cast<std::uint32_t>((y * 5 + x * 3) & 0xFF) << 8 |
           static_cast<std::uint32_t>((x + y * 11) & 0xFF) << 16;
}

std::vector<std::uint32_t> menu_frame(int buffer_width) {
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(buffer_width) * sim::screen_lines);
    for (int y = 0; y < sim::screen_lines; ++y)
        for (int x = 0; x < buffer_width; ++x)
            frame[static_cast<std::size_t>(y) * buffer_width + x] = menu_pixel(x, y);
    return frame;
}

ScePspDateTime date_time(int year, int month, int day, int hour, int minute, int second) {
    return ScePspDateTime{static_cast<std::uint16_t>(year),
                          static_cast<std::uint16_t>(month),
                          static_cast<std::uint16_t>(day),
                          static_cast<std::uint16_t>(hour),
                          static_cast<std::uint16_t>(minute),
                          static_cast<std::uint16_t>(second),
                          0};
}

ConsoleTest::ConsoleTest() {
    config.memory_stick = stick.root();
    config.start_time = date_time(2026, 12, 22);
    config.menu_frame = menu_frame(config.buffer_width);
}

ConsoleTest::~ConsoleTest() {
    end_trace();
}

void ConsoleTest::end_trace() {
    if (trace_file_ != nullptr) {
        stop_trace();
        std::fclose(trace_file_);
        trace_file_ = nullptr;
    }
    std::free(trace_text_);
    trace_text_ = nullptr;
    trace_size_ = 0;
}

void ConsoleTest::reset_console() {
    if (static_cast<int>(config.menu_frame.size()) != config.buffer_width * sim::screen_lines)
        config.menu_frame = menu_frame(config.buffer_width);
    sim::reset(config);
    reset_plugin_state();
}

void ConsoleTest::run_until(std::uint64_t virtual_us) {
    run(virtual_us > sim::virtual_time_us() ? virtual_us - sim::virtual_time_us() : 0);
}

std::uint32_t ConsoleTest::screen(int x, int y) const {
    return sim::displayed_buffer()[static_cast<std::size_t>(y) * config.buffer_width + x];
}

::testing::AssertionResult ConsoleTest::untouched(int x0, int y0, int width, int height) const {
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x)
            if (screen(x, y) != menu_pixel(x, y))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") drawn";
    return ::testing::AssertionSuccess();
}

void ConsoleTest::tap(std::uint32_t buttons, std::uint8_t stick_x, std::uint8_t stick_y) {
    sim::set_pad(buttons, stick_x, stick_y);
    run(17 * ms); // one vertical blank: the control thread samples once
    sim::set_pad(0);
    run(400 * ms); // past the pause after a chord
}

void ConsoleTest::start_trace() {
    end_trace();
    trace_file_ = open_memstream(&trace_text_, &trace_size_);
    ::start_trace(trace_file_);
}

std::vector<TraceLine> ConsoleTest::trace() {
    std::fflush(trace_file_);
    std::vector<TraceLine> lines;
    std::istringstream in(std::string(trace_text_, trace_size_));
    for (std::string line; std::getline(in, line);) {
        const std::size_t dot = line.find('.');
        const std::size_t space = line.find(' ', dot);
        const std::uint64_t s = std::stoull(line.substr(0, dot));
        const std::uint64_t us = std::stoull(line.substr(dot + 1, space - dot - 1));
        lines.push_back({s * seconds + us, line.substr(space + 1)});
    }
    return lines;
}

std::vector<TraceLine> ConsoleTest::trace_of(const std::string& prefix) {
    std::vector<TraceLine> lines;
    for (const TraceLine& l : trace())
        if (l.event.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(l);
    return lines;
}
