// The largest file each command reads. A file past its limit is refused by name before it is
// read, so no input (a huge file, /dev/zero) can make a command run or grow without end.
#pragma once

#include <cstddef>

namespace stickfs {

inline constexpr std::size_t mib = std::size_t{1024} * 1024;

// A settings, monthly or countdown file: far more than the console's 24 MiB of user memory
// could ever load, so a file the plugin can read is never refused.
inline constexpr std::size_t max_data_file_bytes = 32 * mib;
// The firmware's plugin list: firmwares read a few KiB of it; the limit holds for what the
// tools write too, so that they can always edit it again.
inline constexpr std::size_t max_list_bytes = 64 * 1024;
// A module to install: the plugin's is about 40 KiB.
inline constexpr std::size_t max_module_bytes = 8 * mib;
// An iCalendar file to import.
inline constexpr std::size_t max_calendar_bytes = 16 * mib;
// A scenario for preview and messages: a timeline of a few hundred lines.
inline constexpr std::size_t max_scenario_bytes = 1 * mib;
// A picture for preview --background.
inline constexpr std::size_t max_picture_bytes = 32 * mib;
// The example data folder that install copies: its files (each a data file).
inline constexpr std::size_t max_example_files = 64;

} // namespace stickfs
