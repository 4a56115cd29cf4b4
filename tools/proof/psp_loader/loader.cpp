// Test loader for the emulator proof: plays the home menu (a known wallpaper, redrawn into two
// framebuffers in turn and flipped at every vertical blank) and the firmware's plugin loader
// (loads ms0:/seplugins/dayplate.prx and starts it with its full path). It publishes a small
// report in memory that the emulator runner reads: emulated time, the buffer on show, and the
// results of loading, starting and a file-read self-check. Before it starts the plugin it times
// the services the plugin's file loads use, on the console's own clock; afterwards it delivers
// power events to the plugin's power callback when the runner asks, as the firmware does.
#include "loader_services.h"
#include "platform/rtc.h"
#include "platform/sysmem.h"
#include "wallpaper.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int buffer_width = 512; // pixels per framebuffer line
constexpr int screen_height = 272;
constexpr int pixel_format_8888 = 3;
constexpr int sync_next_frame = 1;
constexpr std::uint32_t vram = 0x04000000;
constexpr std::uint32_t buffer_bytes = buffer_width * screen_height * 4;
constexpr std::uint32_t framebuffers[2] = {vram, vram + buffer_bytes};

// The home menu flips at every vertical blank. The half-rate build (DAYPLATE_LOADER_HALF_RATE)
// keeps each picture for two: the emulator shows a frame as it stood when the blank began, so only
// a picture shown twice lets its screen output show what the plugin drew after the first blank.
#ifdef DAYPLATE_LOADER_HALF_RATE
constexpr std::uint32_t blanks_per_picture = 2;
#else
constexpr std::uint32_t blanks_per_picture = 1;
#endif

constexpr char plugin_path[] = "ms0:/seplugins/dayplate.prx";
// The runner puts this file with exactly this text on the stick; a read that returns anything
// else means the emulator's file reads are broken, and the comparison would be meaningless.
constexpr char probe_path[] = "ms0:/emu_read_probe.txt";
constexpr char probe_text[] = "dayplate read probe 0123456789\n";
constexpr int open_read_only = 1;
constexpr int seek_from_start = 0, seek_from_end = 2;

// Files of these sizes the runner puts on the stick as ms0:/emu_io/<size>.bin; the loader opens,
// sizes and reads each as the plugin's file loader does and times every call.
constexpr std::uint32_t timed_file_sizes[] = {64, 16384, 32768, 65536, 1048576};
constexpr int timed_file_count = sizeof timed_file_sizes / sizeof timed_file_sizes[0];
enum TimedCall { call_open, call_seek_end, call_seek_start, call_read, call_close, call_kinds };
alignas(64) char timed_read_buffer[1048576];
constexpr char power_callback_name[] = "Power Callback";
constexpr int highest_callback_id = 0x10000;

// What the runner reads. It finds the record by its magic and its own address, which also tells
// it where console memory lies in the emulator's memory.
struct LoaderReport {
    char magic[16];
    std::uint32_t self = 0;               // console address of this record
    std::uint32_t frames = 0;             // vertical blanks waited since the first flip
    std::uint32_t time_us = 0;            // console clock at the last vertical blank
    std::uint32_t shown = 0;              // address of the buffer on show since that blank
    std::uint32_t start_time_us = 0;      // console clock just before the plugin was started
    std::int32_t load_result = 0;         // module id, or the error of sceKernelLoadModule
    std::int32_t start_result = 0;        // result of sceKernelStartModule
    std::int32_t read_probe = 0;          // 1 good, 0 not yet run, negative: how it failed
    std::uint32_t blanks_per_picture = 0; // vertical blanks each picture stays on show
    std::uint32_t blanks_shown = 0;       // of those, how many the buffer on show has had
    // the console's local clock just before the plugin was started, for the runner to check
    std::uint32_t start_date = 0;   // year * 10000 + month * 100 + day
    std::uint32_t start_second = 0; // of the day
    std::uint32_t start_microsecond = 0;
    std::uint32_t vcount = 0;       // the console's vertical blank count at the last blank
    std::uint32_t start_vcount = 0; // the count at the blank just before the plugin was started
    // A power event: the runner writes the flags, then 1 to power_pending; the loader notifies
    // the callback after its next blank, clears power_pending and notes when it did.
    std::uint32_t power_pending = 0;
    std::uint32_t power_flags = 0;
    std::uint32_t power_time_us = 0; // console clock just before the last notification
    std::uint32_t power_count = 0;   // notifications delivered
    std::int32_t power_callback = 0; // the plugin's power callback id; negative: not found
    // Microseconds each call took, per file size, in TimedCall order; then the open of a missing
    // file, a 102,400 us delay, a 5,000 us delay, a 1,024-byte block's allocation, head address
    // and release, and two clock readings back to back (what the timing itself adds).
    std::uint32_t io_us[timed_file_count][call_kinds] = {};
    std::uint32_t missing_open_us = 0;
    std::uint32_t long_delay_us = 0;
    std::uint32_t short_delay_us = 0;
    std::uint32_t alloc_us = 0;
    std::uint32_t head_us = 0;
    std::uint32_t free_us = 0;
    std::uint32_t clock_us = 0;
};

// The runner reads the fields at these offsets (tools/proof/emu/www/emu.js).
static_assert(offsetof(LoaderReport, self) == 16 && offsetof(LoaderReport, frames) == 20 &&
              offsetof(LoaderReport, time_us) == 24 && offsetof(LoaderReport, shown) == 28 &&
              offsetof(LoaderReport, start_time_us) == 32 &&
              offsetof(LoaderReport, load_result) == 36 &&
              offsetof(LoaderReport, start_result) == 40 &&
              offsetof(LoaderReport, read_probe) == 44 &&
              offsetof(LoaderReport, blanks_per_picture) == 48 &&
              offsetof(LoaderReport, blanks_shown) == 52 &&
              offsetof(LoaderReport, start_date) == 56 &&
              offsetof(LoaderReport, start_second) == 60 &&
              offsetof(LoaderReport, start_microsecond) == 64 &&
              offsetof(LoaderReport, vcount) == 68 && offsetof(LoaderReport, start_vcount) == 72 &&
              offsetof(LoaderReport, power_pending) == 76 &&
              offsetof(LoaderReport, power_flags) == 80 &&
              offsetof(LoaderReport, power_time_us) == 84 &&
              offsetof(LoaderReport, power_count) == 88 &&
              offsetof(LoaderReport, power_callback) == 92 && offsetof(LoaderReport, io_us) == 96 &&
              offsetof(LoaderReport, missing_open_us) == 196 && sizeof(LoaderReport) == 224);

alignas(16) volatile LoaderReport report = {
    .magic = "dayplate-loader", .blanks_per_picture = blanks_per_picture};

alignas(64) std::uint32_t wallpaper_image[buffer_width * screen_height];

void prepare_wallpaper() {
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < buffer_width; ++x) {
            wallpaper_image[y * buffer_width + x] =
                x < wallpaper::width ? wallpaper::pixel(x, y) : 0;
        }
    }
}

// The home menu draws with the graphics engine and leaves the CPU to other threads; a DMA copy
// does the same here. A copy on the CPU would hold it for milliseconds every frame and delay the
// plugin's threads of equal priority, which then drift against their sleeps.
void draw_wallpaper(std::uint32_t buffer) {
    sceDmacMemcpy(reinterpret_cast<void*>(buffer), wallpaper_image, sizeof wallpaper_image);
}

void print(const char* text) {
    std::size_t n = 0;
    while (text[n] != '\0') {
        ++n;
    }
    sceIoWrite(1, text, n);
}

void print_hex(const char* label, std::uint32_t value) {
    char line[40];
    std::size_t n = 0;
    while (*label != '\0' && n < 20) {
        line[n++] = *label++;
    }
    line[n++] = ' ';
    for (int shift = 28; shift >= 0; shift -= 4) {
        line[n++] = "0123456789abcdef"[(value >> shift) & 0xF];
    }
    line[n++] = '\n';
    line[n] = '\0';
    print(line);
}

std::int32_t check_file_read() {
    char buffer[64] = {};
    int fd = sceIoOpen(probe_path, open_read_only, 0);
    if (fd < 0) {
        return -1;
    }
    int got = sceIoRead(fd, buffer, sizeof buffer);
    sceIoClose(fd);
    if (got != static_cast<int>(sizeof probe_text - 1)) {
        return -2;
    }
    for (std::size_t i = 0; i + 1 < sizeof probe_text; ++i) {
        if (buffer[i] != probe_text[i]) {
            return -3;
        }
    }
    return 1;
}

// Times the plugin's way of reading a file, call by call: open, seek to the end for the size,
// back to the start, one read of the whole file, close.
void time_file_services() {
    unsigned int before = sceKernelGetSystemTimeLow();
    unsigned int after = sceKernelGetSystemTimeLow();
    report.clock_us = after - before;
    char path[32] = "ms0:/emu_io/";
    for (int i = 0; i < timed_file_count; ++i) {
        std::size_t n = 12;
        char digits[12];
        int count = 0;
        for (std::uint32_t v = timed_file_sizes[i]; v != 0; v /= 10) {
            digits[count++] = static_cast<char>('0' + v % 10);
        }
        while (count > 0) {
            path[n++] = digits[--count];
        }
        for (const char* ext = ".bin"; *ext != '\0'; ++ext) {
            path[n++] = *ext;
        }
        path[n] = '\0';
        volatile std::uint32_t* row = report.io_us[i];
        before = sceKernelGetSystemTimeLow();
        int fd = sceIoOpen(path, open_read_only, 0777);
        after = sceKernelGetSystemTimeLow();
        row[call_open] = after - before;
        if (fd < 0) {
            continue;
        }
        before = after;
        auto size = static_cast<std::uint32_t>(sceIoLseek(fd, 0, seek_from_end));
        after = sceKernelGetSystemTimeLow();
        row[call_seek_end] = after - before;
        before = after;
        sceIoLseek(fd, 0, seek_from_start);
        after = sceKernelGetSystemTimeLow();
        row[call_seek_start] = after - before;
        before = after;
        sceIoRead(fd, timed_read_buffer, size <= sizeof timed_read_buffer ? size : 0);
        after = sceKernelGetSystemTimeLow();
        row[call_read] = after - before;
        before = after;
        sceIoClose(fd);
        after = sceKernelGetSystemTimeLow();
        row[call_close] = after - before;
    }
    before = sceKernelGetSystemTimeLow();
    sceIoOpen("ms0:/emu_io/missing.bin", open_read_only, 0777);
    after = sceKernelGetSystemTimeLow();
    report.missing_open_us = after - before;
    before = sceKernelGetSystemTimeLow();
    sceKernelDelayThread(102400);
    after = sceKernelGetSystemTimeLow();
    report.long_delay_us = after - before;
    before = after;
    sceKernelDelayThread(5000);
    after = sceKernelGetSystemTimeLow();
    report.short_delay_us = after - before;
    before = after;
    SceUID block = sceKernelAllocPartitionMemory(2, "timing", 0, 1024, nullptr);
    after = sceKernelGetSystemTimeLow();
    report.alloc_us = after - before;
    before = after;
    sceKernelGetBlockHeadAddr(block);
    after = sceKernelGetSystemTimeLow();
    report.head_us = after - before;
    before = after;
    sceKernelFreePartitionMemory(block);
    after = sceKernelGetSystemTimeLow();
    report.free_us = after - before;
}

// The firmware calls every registered power callback; here the one the plugin created is found
// by its name among the kernel's ids.
std::int32_t find_power_callback() {
    for (int id = 1; id < highest_callback_id; ++id) {
        CallbackStatus status{};
        status.size = sizeof status;
        if (sceKernelReferCallbackStatus(id, &status) < 0) {
            continue;
        }
        bool same = true;
        for (std::size_t i = 0; i < sizeof power_callback_name && same; ++i) {
            same = status.name[i] == power_callback_name[i];
        }
        if (same) {
            return id;
        }
    }
    return -1;
}

void deliver_power_event() {
    if (report.power_pending == 0) {
        return;
    }
    if (report.power_callback <= 0) {
        report.power_callback = find_power_callback();
    }
    report.power_time_us = sceKernelGetSystemTimeLow();
    if (report.power_callback > 0) {
        sceKernelNotifyCallback(report.power_callback, static_cast<int>(report.power_flags));
    }
    report.power_count = report.power_count + 1;
    report.power_pending = 0;
}

void load_plugin() {
    report.load_result = sceKernelLoadModule(plugin_path, 0, nullptr);
    print_hex("loader: load", static_cast<std::uint32_t>(report.load_result));
}

void start_plugin() {
    if (report.load_result < 0) {
        return;
    }
    int status = 0;
    ScePspDateTime now{};
    sceRtcGetCurrentClockLocalTime(&now);
    report.start_date = now.year * 10000u + now.month * 100u + now.day;
    report.start_second = (now.hour * 60u + now.minute) * 60u + now.second;
    report.start_microsecond = now.microsecond;
    report.start_vcount = report.vcount;
    report.start_time_us = sceKernelGetSystemTimeLow();
    // The firmware passes the plugin's full path and its length counting the NUL.
    report.start_result = sceKernelStartModule(report.load_result, sizeof plugin_path,
                                               const_cast<char*>(plugin_path), &status, nullptr);
    print_hex("loader: start", static_cast<std::uint32_t>(report.start_result));
}

} // namespace

extern "C" int module_start(unsigned int, void*) {
    report.self = reinterpret_cast<std::uint32_t>(&report);
    prepare_wallpaper();
    sceKernelDcacheWritebackAll(); // the DMA reads memory, not the CPU's cache
    draw_wallpaper(framebuffers[0]);
    sceDisplaySetMode(0, wallpaper::width, screen_height);
    sceDisplaySetFrameBuf(reinterpret_cast<void*>(framebuffers[0]), buffer_width, pixel_format_8888,
                          sync_next_frame);
    sceDisplayWaitVblankStart();
    report.shown = framebuffers[0];
    report.blanks_shown = 1;

    report.read_probe = check_file_read();
    print_hex("loader: read probe", static_cast<std::uint32_t>(report.read_probe));
    time_file_services();
    load_plugin();
    // The plugin starts right after a blank, as the simulated console starts it at one.
    sceDisplayWaitVblankStart();
    report.vcount = sceDisplayGetVcount();
    report.time_us = sceKernelGetSystemTimeLow();
    start_plugin();
    // Found once now, while the plugin's workers still wait out their start-up delay: the
    // search costs console time that must not fall into a compared moment.
    report.power_callback = find_power_callback();

    // The home menu's loop: draw the next picture into the buffer not on show, ask for it at the
    // next vertical blank, wait for that blank (and, at half rate, one more).
    for (int next = 1;; next ^= 1) {
        draw_wallpaper(framebuffers[next]);
        sceDisplaySetFrameBuf(reinterpret_cast<void*>(framebuffers[next]), buffer_width,
                              pixel_format_8888, sync_next_frame);
        for (std::uint32_t blank = 1; blank <= blanks_per_picture; ++blank) {
            sceDisplayWaitVblankStart();
            report.shown = framebuffers[next];
            report.blanks_shown = blank;
            report.vcount = sceDisplayGetVcount();
            report.time_us = sceKernelGetSystemTimeLow();
            report.frames = report.frames + 1;
            deliver_power_event();
        }
    }
}
