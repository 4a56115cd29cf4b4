// Benchmarks of the two message loaders on the simulated console: a 1 MiB monthly file with
// today's entries at its end, a monthly file whose day holds a million entry lines (all but
// the first 255 beyond the list's cap), and a countdown file of 10,000 entries. Besides the time,
// each reports the partition's peak use against the file's size and the nodes the load kept.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "content/countdown_file.h"
#include "content/message_list.h"
#include "content/month_file.h"
#include "platform/host/sim_console.h"
#include "runtime/overlay_state.h"
#include "tests/content/stick_console.h"

namespace {

std::string big_month_file() {
    const std::string filler = "*まいにちの メモ: notes for another day\n";
    std::string file;
    for (int day = 1; file.size() < (1u << 20) - 1024; day = day % 30 + 1) {
        file += "[" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "]\n";
        for (int i = 0; i < 40; ++i) {
            file += filler;
        }
    }
    file += "[31]\n";
    for (int i = 0; file.size() < (1u << 20); ++i) {
        file += "*today " + std::to_string(i) + "\n";
    }
    file.resize(1u << 20);
    return file;
}

std::string million_entries_file() {
    std::string file = "[31]\n";
    for (int i = 0; i < 1000000; ++i) {
        file += "*x\n";
    }
    return file;
}

std::string big_countdown_file(int lines) {
    std::string file;
    for (int i = 0; i < lines; ++i) {
        int month = i % 12 + 1;
        int day = i * 7 % 28 + 1;
        char head[8];
        std::snprintf(head, sizeof head, "[%02d/%02d]", month, day);
        file += std::string(head) + (i % 10 == 0 ? "#comment\n" : "") + "イベント" +
                std::to_string(i) + "\n";
    }
    return file;
}

template <void (*Load)()>
void run(benchmark::State& state, const std::string& name, const std::string& file,
         const ScePspDateTime& now, std::int64_t items) {
    std::filesystem::path folder = stick::make_folder();
    stick::write_data_file(folder, name, file);
    stick::start(folder, now);
    for (auto _ : state) {
        Load();
        clear_messages(&overlay.messages);
    }
    state.SetItemsProcessed(state.iterations() * items);
    stick::start(folder, now);
    Load();
    std::uint64_t nodes = sim::bytes_in_use();
    double peak = static_cast<double>(sim::peak_bytes_in_use());
    state.counters["messages"] = count_messages(&overlay.messages);
    state.counters["peak_bytes"] = peak;
    state.counters["peak_over_file_and_nodes"] = peak - static_cast<double>(file.size() + nodes);
    clear_messages(&overlay.messages);
    stick::remove_folder(folder);
}

void month_file_of_1_mib(benchmark::State& state) {
    static const std::string file = big_month_file();
    run<load_month_file>(state, "msg05.txt", file, stick::date(2024, 5, 31),
                         static_cast<std::int64_t>(file.size()));
    state.SetLabel("items = bytes");
}
BENCHMARK(month_file_of_1_mib)->Unit(benchmark::kMicrosecond);

void month_file_of_a_million_entries(benchmark::State& state) {
    static const std::string file = million_entries_file();
    run<load_month_file>(state, "msg05.txt", file, stick::date(2024, 5, 31), 1000000);
    state.SetLabel("items = entry lines");
}
BENCHMARK(month_file_of_a_million_entries)->Unit(benchmark::kMillisecond);

void countdown_file_of_10000_lines(benchmark::State& state) {
    static const std::string file = big_countdown_file(10000);
    run<load_countdown_file>(state, "msg_cd.txt", file, stick::date(2024, 12, 24), 10000);
    state.SetLabel("items = lines");
}
BENCHMARK(countdown_file_of_10000_lines)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
