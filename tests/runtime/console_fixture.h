// The fake world of the scenario tests: a memory stick folder of the test's own, a patterned
// home-menu frame beneath the overlay whose every pixel is known, and the simulated console
// with the plugin booted on it as the module loader would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/sim_console.h"
#include "tests/temp_folder.h"
#include "tools/companion/preview/plugin_boot.h"

inline constexpr std::uint64_t ms = 1000;
inline constexpr std::uint64_t seconds = 1000000;

// A temporary folder standing for ms0:/, removed with the object.
class StickFolder {
  public:
    StickFolder();

    // Writes a file below the folder, creating its folders ("seplugins/dayplate/msg05.txt").
    void write(const std::string& relative_path, const std::string& content) const;
    // A data file of the plugin loaded from ms0:/seplugins/dayplate.prx.
    void write_data(const std::string& file_name, const std::string& content) const {
        write("seplugins/dayplate/" + file_name, content);
    }
    std::string root() const { return folder_.path().string(); }

  private:
    TempFolder folder_;
};

// The menu frame the tests lay beneath the overlay: every pixel differs from its neighbours.
std::uint32_t menu_pixel(int x, int y);
std::vector<std::uint32_t> menu_frame(int buffer_width);

ScePspDateTime date_time(int year, int month, int day, int hour = 12, int minute = 0,
                         int second = 0);

// What the trace printed, line by line, each "SECONDS EVENT".
struct TraceLine {
    std::uint64_t at_us;
    std::string event;
};

class ConsoleTest : public testing::Test {
  protected:
    ConsoleTest();
    ~ConsoleTest() override;

    // Boots the plugin on a fresh console made from config (memory stick, clock, menu).
    void boot() {
        reset_console();
        start_plugin();
    }
    // A fresh console without the plugin's threads and the plugin state as loaded: the test may
    // set faults, then start the plugin, or call the plugin's functions directly.
    void reset_console();
    // Runs the console; the threads due at the very end have their turn too, so that a frame due
    // at a vertical blank that ends the run is on the screen.
    void run(std::uint64_t microseconds) {
        sim::run_for(microseconds);
        sim::run_for(0);
    }
    void run_until(std::uint64_t virtual_us);
    std::uint32_t screen(int x, int y) const;
    // The screen is the menu frame alone in this rectangle.
    ::testing::AssertionResult untouched(int x0, int y0, int width, int height) const;

    // Holds the buttons for one pass of the control thread, then lets go of them.
    void tap(std::uint32_t buttons, std::uint8_t stick_x = 128, std::uint8_t stick_y = 128);

    // Starts recording the trace afresh.
    void start_trace();
    std::vector<TraceLine> trace();
    std::vector<TraceLine> trace_of(const std::string& prefix);

    StickFolder stick;
    sim::Config config;

  private:
    void end_trace();
    char* trace_text_ = nullptr;
    std::size_t trace_size_ = 0;
    std::FILE* trace_file_ = nullptr;
};

// The pad's buttons as the chords name them.
inline constexpr std::uint32_t pad_l = 0x0100;
inline constexpr std::uint32_t pad_r = 0x0200;
inline constexpr std::uint32_t pad_cross = 0x4000;
inline constexpr std::uint32_t pad_square = 0x8000;
