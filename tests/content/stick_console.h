// A simulated console with a memory stick in a fresh temporary folder, for the content tests,
// the fuzz targets and the benchmark: plugin folder ms0:/seplugins, data in its dayplate/ folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtc.h"

namespace stick {

inline constexpr const char* plugin_folder = "ms0:/seplugins";
inline constexpr std::uint32_t roomy_partition = 24u << 20;

// A fresh empty stick folder holding seplugins/dayplate/; removed by remove_folder.
std::filesystem::path make_folder();
void remove_folder(const std::filesystem::path& folder);

// A fresh console on the folder, the clock at now, and the state record as at module start with
// base_dir set to the plugin folder.
void start(const std::filesystem::path& folder, const ScePspDateTime& now,
           std::uint32_t partition_bytes = roomy_partition);

// The state record as at module start, base_dir set to the plugin folder.
void reset_state();

// Writes a file of the data folder: folder/seplugins/dayplate/<name>.
void write_data_file(const std::filesystem::path& folder, const std::string& name,
                     std::string_view bytes);

// The texts of the message list, in order.
std::vector<std::string> messages();

// "name (size)" of every block the partition still holds; empty when nothing leaked.
std::vector<std::string> live_blocks();

ScePspDateTime date(int year, int month, int day);

} // namespace stick
