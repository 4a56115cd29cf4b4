// The simulated console and stick folder shared by the content tests, fuzz targets and benchmark.
#include "tests/content/stick_console.h"

#include <cstring>
#include <fstream>
#include <new>

#include "content/message_list.h"
#include "platform/host/sim_console.h"
#include "render/font/day_glyphs.h"
#include "runtime/overlay_state.h"
#include "tests/temp_folder.h"

namespace stick {

std::filesystem::path make_folder() {
    std::filesystem::path folder = make_temp_folder("dayplate-stick");
    std::filesystem::create_directories(folder / "seplugins" / "dayplate");
    return folder;
}

void remove_folder(const std::filesystem::path& folder) {
    remove_temp_folder(folder);
}

void start(const std::filesystem::path& folder, const ScePspDateTime& now,
           std::uint32_t partition_bytes) {
    sim::Config config;
    config.memory_stick = folder.string();
    config.start_time = now;
    config.partition_bytes = partition_bytes;
    sim::reset(config);
    forget_edition_blocks(); // the kanji edition's glyphs of a day on the last console
    reset_state();
}

void reset_state() {
    new (&overlay) OverlayState{};
    std::strcpy(overlay.base_dir, plugin_folder);
}

void write_data_file(const std::filesystem::path& folder, const std::string& name,
                     std::string_view bytes) {
    std::ofstream file(folder / "seplugins" / "dayplate" / name,
                       std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> messages() {
    std::vector<std::string> texts;
    int count = count_messages(&overlay.messages);
    for (int n = 1; n <= count; ++n) {
        texts.emplace_back(message_at(&overlay.messages, n)->text);
    }
    return texts;
}

std::vector<std::string> live_blocks() {
    std::vector<std::string> blocks;
    for (const sim::BlockInfo& block : sim::live_blocks()) {
        blocks.push_back(block.name + " (" + std::to_string(block.size) + ")");
    }
    return blocks;
}

ScePspDateTime date(int year, int month, int day) {
    return ScePspDateTime{static_cast<std::uint16_t>(year),
                          static_cast<std::uint16_t>(month),
                          static_cast<std::uint16_t>(day),
                          12,
                          0,
                          0,
                          0};
}

} // namespace stick
