// The module entry, which finds the plugin's folder and starts the four threads; main_thread's
// start-up sequence and tick loop; the update thread and the power callback.
#include "runtime/module_start.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "content/day_messages.h"
#include "content/message_list.h"
#include "content/settings_file.h"
#include "controls/ctrl_thread.h"
#include "platform/power.h"
#include "platform/thread_manager.h"
#include "render/frame_composer.h"
#include "runtime/fade_ticker.h"
#include "runtime/overlay_state.h"

namespace {

struct ThreadParams {
    const char* name;
    SceKernelThreadEntry entry;
    int priority; // a smaller number runs first
    int stack_bytes;
};

constexpr ThreadParams update_thread_params{"update_thread", update_thread, 17, 4000};

// Created in this order, then started in this order.
constexpr ThreadParams worker_threads[] = {
    {"main_thread", main_thread, 32, 1024},
    {"draw_thread", draw_thread, 16, 1024}, // outranks the others: draws right after the blank
    {"ctrl_thread", ctrl_thread, 32, 1024},
};
constexpr int worker_count = sizeof(worker_threads) / sizeof(worker_threads[0]);

std::atomic<std::int32_t>* const worker_ids[worker_count] = {
    &overlay.main_thread_id, &overlay.draw_thread_id, &overlay.ctrl_thread_id};

constexpr std::uint32_t startup_delay_us = 3000000; // lets the home menu settle first
constexpr std::uint32_t tick_delay_us = 102400;

constexpr std::uint32_t power_suspending = 0x10000;
constexpr std::uint32_t power_resume_complete = 0x40000;
constexpr int power_callback_slot = 1;

SceUID create_thread(const ThreadParams& thread) {
    return sceKernelCreateThread(thread.name, thread.entry, thread.priority, thread.stack_bytes, 0,
                                 nullptr);
}

// base_dir becomes the text before the last '/' of the plugin's path. The length the loader
// passes is trusted only as a bound on what may be read: a path with no NUL within it or
// within base_dir's capacity would not fit, and then base_dir stays empty rather than naming a
// cut-off, wrong folder. A path with no '/' has no folder either.
void find_plugin_folder(const char* path, SceSize path_bytes) {
    overlay.base_dir[0] = '\0';
    if (path == nullptr)
        return;
    const std::size_t readable = path_bytes < path_buffer_bytes ? path_bytes : path_buffer_bytes;
    std::size_t length = 0;
    while (length < readable && path[length] != '\0')
        ++length;
    if (length == readable)
        return; // no NUL in reach: too long for base_dir, or not a text at all
    std::size_t last_slash = length;
    for (std::size_t i = 0; i < length; ++i)
        if (path[i] == '/')
            last_slash = i;
    if (last_slash == length)
        return;
    std::memcpy(overlay.base_dir, path, last_slash);
    overlay.base_dir[last_slash] = '\0';
}

void for_each_worker(int (*service)(SceUID)) {
    for (auto* id : worker_ids)
        service(id->load(relaxed));
}

void load_day_at_startup() {
    load_settings();
    load_day_messages();
}

} // namespace

extern "C" int plugin_start(SceSize args, void* argp) {
    find_plugin_folder(static_cast<const char*>(argp), args);
    start_update_thread();
    for (int i = 0; i < worker_count; ++i)
        worker_ids[i]->store(create_thread(worker_threads[i]), relaxed);
    for (auto* id : worker_ids) {
        const SceUID thread = id->load(relaxed);
        if (thread >= 0)
            sceKernelStartThread(thread, args, argp);
    }
    return 0;
}

SceUID start_update_thread() {
    const SceUID thread = create_thread(update_thread_params);
    if (thread >= 0)
        sceKernelStartThread(thread, 0, nullptr);
    return thread;
}

int main_thread(SceSize, void*) {
    std::memset(&overlay.messages, 0, sizeof overlay.messages); // empty text, no next node
    sceKernelDelayThread(startup_delay_us);
    overlay.ready.store(1, relaxed); // the pad may act from here on, even while loading
    load_day_at_startup();
    const int count = count_messages(&overlay.messages);
    overlay.text_color.store(overlay.text_palette[0].load(relaxed), relaxed);
    overlay.message_count.store(
        static_cast<std::uint8_t>(count < max_messages ? count : max_messages), relaxed);
    overlay.back_color.store(overlay.back_palette[0].load(relaxed), relaxed);
    recompute_fades();
    // From here on the list belongs to draw_thread, which does not draw before this store.
    overlay.list_owner_ready.store(1, std::memory_order_release);
    overlay.display_mode.store(MODE_CYCLE, relaxed);
    for (;;) {
        sceKernelDelayThread(tick_delay_us);
        main_tick();
    }
}

int update_thread(SceSize, void*) {
    const SceUID callback = sceKernelCreateCallback("Power Callback", power_callback, nullptr);
    scePowerRegisterCallback(power_callback_slot, callback);
    sceKernelSleepThreadCB();
    return 0;
}

// Parks the workers wherever they are while the console suspends; update_thread itself is
// never suspended, so it is always there to let them go on.
int power_callback(int, int power_flags, void*) {
    const auto flags = static_cast<std::uint32_t>(power_flags);
    if ((flags & power_suspending) != 0)
        for_each_worker(sceKernelSuspendThread);
    if ((flags & power_resume_complete) != 0)
        for_each_worker(sceKernelResumeThread);
    return 0;
}
