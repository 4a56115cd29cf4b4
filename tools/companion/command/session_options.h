// Options every simulator command shares: the memory stick, the clock, the menu beneath and
// the trace.
#pragma once

#include <string>
#include <vector>

#include "platform/host/sim_console.h"

struct SessionOptions {
    std::string stick = "examples/stick"; // host folder that stands for ms0:/
    ScePspDateTime start{};               // local clock at module start
    bool start_given = false;             // otherwise the host's local time
    std::string background = "wallpaper";
    bool trace = false;
    bool trace_steps = false; // the trace also shows the turning frame's and the fades' steps
    std::uint32_t free_bytes = sim::home_menu_free_user_bytes; // the partition's capacity
};

enum class OptionResult { taken, not_mine, error };

// Looks at args[i] (and takes its value, moving i on); error says what is wrong.
OptionResult take_session_option(const std::vector<std::string>& args, std::size_t& i,
                                 SessionOptions& options, std::string& error);
// The value after an option, or an error naming the option.
bool option_value(const std::vector<std::string>& args, std::size_t& i, std::string& value,
                  std::string& error);
// The console for these options; an empty error on success.
sim::Config console_config(const SessionOptions& options, std::string& error);

// Help lines for the shared options.
std::string session_options_help();
