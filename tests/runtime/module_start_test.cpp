// The module on the simulated console: the start-up delay and hand-over, the four threads,
// workers that cannot be created, the power callback, and the plugin's folder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/host/sim_console.h"
#include "render/blend.h"
#include "runtime/module_start.h"
#include "runtime/overlay_state.h"
#include "tests/runtime/console_fixture.h"

namespace {

constexpr std::uint32_t power_suspending = 0x10000;
constexpr std::uint32_t power_resumed = 0x40000;

// The spinner's top-left pixel is drawn in every frame of the mask.
std::uint32_t frame_corner_drawn() {
    return blend_pixel(0xBB, 0xBBFFFFFF, menu_pixel(10, 20));
}

class StartUp : public ConsoleTest {
  protected:
    StartUp() { stick.write_data("msg12.txt", "[22]\n*first\n*second\n"); }
};

TEST_F(StartUp, NothingIsDrawnUntilTheDelayEndsThenTheOverlayCycles) {
    boot();
    start_trace();
    run_until(2999 * ms);
    EXPECT_TRUE(untouched(0, 0, sim::visible_width, sim::screen_lines));
    EXPECT_EQ(overlay.ready.load(relaxed), 0);

    // The files take about 30 ms to load, the first frame's reload as long again.
    run_until(3100 * ms);
    EXPECT_EQ(screen(10, 20), frame_corner_drawn());
    const auto events = trace();
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[0].event, "ready 1");
    EXPECT_GE(events[0].at_us, 3 * seconds);
    EXPECT_LT(events[0].at_us, 3 * seconds + 16684); // within the frame
    EXPECT_EQ(trace_of("count").at(0).event, "count 2"); // the start-up load
    EXPECT_EQ(trace_of("mode").at(0).event, "mode cycle");
    EXPECT_EQ(trace_of("reload").at(0).event, "reload 2026-12-22 count 2"); // the first frame

    run_until(11 * seconds); // the index advances at each bottom, every 30 ticks, and wraps
    std::vector<std::string> indices;
    for (const TraceLine& l : trace_of("index"))
        indices.push_back(l.event);
    EXPECT_EQ(indices, (std::vector<std::string>{"index 2", "index 1", "index 2"}));
    const auto steps = trace_of("index");
    // 30 ticks of 102,426 us (each delay ends 26 us late, as on the console); the trace sees a
    // change at the next thread switch, up to a frame later.
    EXPECT_NEAR(static_cast<double>(steps[1].at_us - steps[0].at_us), 30 * 102426, 17000);
}

// The home menu redraws the buffer at every blank, so the overlay never blends over itself.
TEST_F(StartUp, RepeatedFramesDoNotPileUp) {
    boot();
    for (std::uint64_t t = 3100 * ms; t < 6 * seconds; t += 731 * ms) {
        run_until(t);
        EXPECT_EQ(screen(10, 20), frame_corner_drawn()) << "at " << t << " us";
    }
}

TEST_F(StartUp, CreatesTheFourThreadsUpdateThreadFirst) {
    boot();
    run(1 * ms);
    const auto threads = sim::threads();
    struct Expected {
        const char* name;
        int priority;
    };
    const Expected expected[] = {
        {"update_thread", 17}, {"main_thread", 32}, {"draw_thread", 16}, {"ctrl_thread", 32}};
    std::vector<sim::ThreadInfo> workers;
    for (const auto& t : threads)
        if (t.name != "module_start")
            workers.push_back(t);
    ASSERT_EQ(workers.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(workers[i].name, expected[i].name);
        EXPECT_EQ(workers[i].priority, expected[i].priority);
        EXPECT_TRUE(workers[i].started);
    }
    EXPECT_EQ(overlay.main_thread_id.load(relaxed), workers[1].id);
    EXPECT_EQ(overlay.draw_thread_id.load(relaxed), workers[2].id);
    EXPECT_EQ(overlay.ctrl_thread_id.load(relaxed), workers[3].id);
}

struct FailedWorker {
    const char* thread;
    bool drawn;       // the overlay reaches the screen
    bool ticking;     // the spinner turns
    bool power_parks; // a suspending event stops the workers that exist
};

class WorkerCreationFails : public ConsoleTest, public testing::WithParamInterface<FailedWorker> {};

TEST_P(WorkerCreationFails, TheOthersStillRun) {
    const FailedWorker& c = GetParam();
    reset_console();
    sim::fail_thread_creation(c.thread);
    start_plugin();
    run_until(3500 * ms);

    int created = 0;
    for (const auto& t : sim::threads()) {
        EXPECT_NE(t.name, c.thread);
        created += t.started ? 1 : 0;
    }
    EXPECT_EQ(created, 4); // the module start thread and the three others
    const std::atomic<std::int32_t>* ids[] = {&overlay.main_thread_id, &overlay.draw_thread_id,
                                              &overlay.ctrl_thread_id};
    const char* names[] = {"main_thread", "draw_thread", "ctrl_thread"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ids[i]->load(relaxed) < 0, std::strcmp(names[i], c.thread) == 0) << names[i];

    EXPECT_EQ(screen(10, 20) != menu_pixel(10, 20), c.drawn);
    const int frame = overlay.spinner_frame.load(relaxed);
    run(300 * ms);
    EXPECT_EQ(overlay.spinner_frame.load(relaxed) != frame, c.ticking);

    sim::power_event(power_suspending);
    const int parked_frame = overlay.spinner_frame.load(relaxed);
    run(300 * ms);
    EXPECT_EQ(overlay.spinner_frame.load(relaxed) == parked_frame, c.power_parks || !c.ticking);
}

INSTANTIATE_TEST_SUITE_P(ModuleStart, WorkerCreationFails,
                         testing::Values(FailedWorker{"update_thread", true, true, false},
                                         FailedWorker{"main_thread", false, false,
                                                      true}, // never ready: nothing shown
                                         FailedWorker{"draw_thread", false, true, true},
                                         FailedWorker{"ctrl_thread", true, true, true}),
                         [](const auto& info) { return std::string(info.param.thread); });

struct PowerCase {
    const char* name;
    std::uint32_t flags;
    bool parked; // the workers stay suspended after the call
};

class PowerCallback : public StartUp, public testing::WithParamInterface<PowerCase> {};

TEST_P(PowerCallback, ParksAndReleasesTheWorkers) {
    boot();
    run_until(3500 * ms);
    sim::power_event(GetParam().flags);
    run(1 * ms); // update_thread runs the callback
    for (const auto& t : sim::threads()) {
        const bool worker =
            t.name == "main_thread" || t.name == "draw_thread" || t.name == "ctrl_thread";
        EXPECT_EQ(t.suspended, worker && GetParam().parked) << t.name;
    }
    const int frame = overlay.spinner_frame.load(relaxed);
    run(500 * ms);
    EXPECT_EQ(overlay.spinner_frame.load(relaxed) == frame, GetParam().parked);
    // While draw_thread is parked the menu's redraw wipes the overlay off the screen.
    EXPECT_EQ(untouched(0, 0, sim::visible_width, sim::screen_lines), GetParam().parked);

    sim::power_event(power_resumed);
    run(500 * ms);
    EXPECT_EQ(screen(10, 20), frame_corner_drawn());
    EXPECT_NE(overlay.spinner_frame.load(relaxed), 0);
}

INSTANTIATE_TEST_SUITE_P(
    ModuleStart, PowerCallback,
    testing::Values(PowerCase{"suspending", power_suspending, true},
                    PowerCase{"resumed", power_resumed, false},
                    PowerCase{"both_in_one_event", power_suspending | power_resumed, false},
                    PowerCase{"neither", 0x0001FFFF & ~power_suspending, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct FolderCase {
    const char* name;
    std::string path;
    int length_delta; // added to the loader's length (the path's bytes and its NUL)
    std::string base_dir;
};

std::string long_folder(std::size_t chars) {
    std::string folder = "ms0:/";
    while (folder.size() < chars)
        folder += folder.size() % 9 == 8 ? '/' : 'a';
    if (folder.back() == '/')
        folder.back() = 'b';
    return folder;
}

const FolderCase folder_cases[] = {
    {"loader_path", "ms0:/seplugins/dayplate.prx", 0, "ms0:/seplugins"},
    {"plain_folder", "F/dayplate.prx", 0, "F"},
    {"shorter_than_14", "ms0:/d.prx", 0, "ms0:"},
    {"no_slash", "dayplate.prx", 0, ""},
    {"long_file_name", "ms0:/PSP/plugins/my_overlay_plugin.prx", 0, "ms0:/PSP/plugins"},
    {"short_file_name", "ms0:/seplugins/dp.prx", 0, "ms0:/seplugins"},
    {"127_chars", long_folder(114) + "/dayplate.prx", 0, long_folder(114)},
    {"128_chars", long_folder(115) + "/dayplate.prx", 0, ""},
    {"far_too_long", long_folder(400) + "/dayplate.prx", 0, ""},
    {"length_too_small", "ms0:/seplugins/dayplate.prx", -10, ""},
    {"length_too_large", "ms0:/seplugins/dayplate.prx", 500, "ms0:/seplugins"},
    {"length_zero", "ms0:/seplugins/dayplate.prx", -28, ""},
};

class PluginFolder : public ConsoleTest, public testing::WithParamInterface<FolderCase> {};

TEST_P(PluginFolder, IsTheTextBeforeTheLastSlashOrNothing) {
    const FolderCase& c = GetParam();
    reset_console();
    start_plugin(c.path, static_cast<SceSize>(c.path.size() + 1 + c.length_delta));
    run(1 * ms);
    EXPECT_EQ(std::string(overlay.base_dir), c.base_dir);
    EXPECT_EQ(overlay.base_dir[sizeof overlay.base_dir - 1], '\0');
}

INSTANTIATE_TEST_SUITE_P(ModuleStart, PluginFolder, testing::ValuesIn(folder_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder too long for base_dir finds no data file, not the files of a cut-off folder.
TEST_F(StartUp, TooLongAPathFindsNoDataFiles) {
    const std::string folder = long_folder(115);
    stick.write("dayplate/msg12.txt", "[22]\n*stick root\n");
    reset_console();
    start_plugin(folder + "/dayplate.prx", static_cast<SceSize>(folder.size() + 14));
    run_until(3100 * ms);
    EXPECT_EQ(overlay.shown_day.load(relaxed), 22);
    EXPECT_EQ(overlay.message_count.load(relaxed), 0);
}

// The data files are looked for in the folder that holds the plugin file.
TEST_F(StartUp, DataFilesComeFromThePluginsFolder) {
    stick.write("PSP/plugins/dayplate/msg12.txt", "[22]\n*from PSP/plugins\n");
    reset_console();
    const std::string path = "ms0:/PSP/plugins/dayplate.prx";
    start_plugin(path, static_cast<SceSize>(path.size() + 1));
    run_until(3100 * ms);
    ASSERT_EQ(overlay.message_count.load(relaxed), 1);
    EXPECT_STREQ(overlay.messages.text, "from PSP/plugins");
}

} // namespace
