// Options every simulator command shares.
#include "tools/companion/command/session_options.h"

#include <filesystem>

#include "tools/companion/preview/background.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/preview/text_values.h"

std::string session_options_help() {
    // The options' names and their columns stay; what they do is in the user's language.
    return std::string("  --stick DIR        ") +
           i18n::tr("folder that stands for the memory stick (default examples/stick)") +
           "\n  --at DATE[@TIME]   " +
           i18n::tr("local clock at module start, YYYY-MM-DD[@HH:MM:SS[.ffffff]]\n"
                    "                     (default now; a date alone means 12:00:00)") +
           "\n  --background B     " +
           i18n::tr("menu beneath: wallpaper (default), #RRGGBB, or a PNG file") +
           "\n  --free-memory BYTES\n                     " +
           i18n::tr("user memory free for the plugin's blocks (default {1}, the\n"
                    "                     floor assumed for the home menu: docs/user/checking.md)",
                    {std::to_string(sim::home_menu_free_user_bytes)}) +
           "\n  --trace            " +
           i18n::tr("print every change of mode, message, list, offset, colour and\n"
                    "                     background with its virtual time") +
           "\n  --trace-steps      " +
           i18n::tr("--trace, and every step of the turning frame and of the fades\n"
                    "                     (\"spinner N\", \"text alpha N\", \"back alpha N\")") +
           "\n";
}

bool option_value(const std::vector<std::string>& args, std::size_t& i, std::string& value,
                  std::string& error) {
    if (i + 1 >= args.size()) {
        error = i18n::tr("{1} needs a value", {args[i]});
        return false;
    }
    value = args[++i];
    return true;
}

OptionResult take_session_option(const std::vector<std::string>& args, std::size_t& i,
                                 SessionOptions& options, std::string& error) {
    const std::string& name = args[i];
    std::string value;
    if (name == "--trace" || name == "--trace-steps") {
        options.trace = true;
        options.trace_steps = options.trace_steps || name == "--trace-steps";
        return OptionResult::taken;
    }
    if (name != "--stick" && name != "--at" && name != "--background" && name != "--free-memory")
        return OptionResult::not_mine;
    if (!option_value(args, i, value, error))
        return OptionResult::error;
    if (name == "--free-memory") {
        const bool digits = !value.empty() && value.size() <= 10 &&
                            value.find_first_not_of("0123456789") == std::string::npos;
        const unsigned long long bytes = digits ? std::stoull(value) : 0;
        if (bytes < 1 || bytes > 0xFFFFFFFFull) {
            error = i18n::tr("--free-memory wants a number of bytes from 1 to 4294967295, not \"{1}\"",
                             {value});
            return OptionResult::error;
        }
        options.free_bytes = static_cast<std::uint32_t>(bytes);
    } else if (name == "--stick") {
        options.stick = value;
    } else if (name == "--background") {
        options.background = value;
    } else {
        const std::size_t at = value.find_first_of("@T ");
        const std::string date = value.substr(0, at);
        const std::string time = at == std::string::npos ? "12:00:00" : value.substr(at + 1);
        if (!parse_date_time(date, time, options.start)) {
            error = i18n::tr("--at wants YYYY-MM-DD[@HH:MM:SS], a real date and time, not \"{1}\"",
                             {value});
            return OptionResult::error;
        }
        options.start_given = true;
    }
    return OptionResult::taken;
}

sim::Config console_config(const SessionOptions& options, std::string& error) {
    sim::Config config;
    std::error_code ec;
    if (!std::filesystem::is_directory(options.stick, ec)) {
        error = std::filesystem::exists(options.stick, ec)
                    ? i18n::tr("{1}: not a folder (the memory stick is a folder)", {options.stick})
                    : i18n::tr("{1}: no such folder (the memory stick)", {options.stick});
        return config;
    }
    config.memory_stick = options.stick;
    config.partition_bytes = options.free_bytes;
    config.start_time = options.start_given ? options.start : host_local_time();
    error = menu_frame_for(options.background, config.buffer_width, config.menu_frame);
    return config;
}
