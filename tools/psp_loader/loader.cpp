// Test loader for the emulator proof: plays the home menu (a known wallpaper, redrawn into two
// framebuffers in turn and flipped at every vertical blank) and the firmware's plugin loader
// (loads ms0:/seplugins/dayplate.prx and starts it with its full path). It publishes a small
// report in memory that the emulator runner reads: emulated time, the buffer on show, and the
// results of loading, starting and a file-read self-check.
#include "loader_services.h"
#include "platform/rtc.h"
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

// What the runner reads. It finds the record by its magic and its own address, which also tells
// it where console memory lies in the emulator's memory.
struct LoaderReport {
    char magic[16];
    std::uint32_t self;               // console address of this record
    std::uint32_t frames;             // vertical blanks waited since the first flip
    std::uint32_t time_us;            // console clock at the last vertical blank
    std::uint32_t shown;              // address of the buffer on show since that blank
    std::uint32_t start_time_us;      // console clock just before the plugin was started
    std::int32_t load_result;         // module id, or the error of sceKernelLoadModule
    std::int32_t start_result;        // result of sceKernelStartModule
    std::int32_t read_probe;          // 1 good, 0 not yet run, negative: how it failed
    std::uint32_t blanks_per_picture; // vertical blanks each picture stays on show
    std::uint32_t blanks_shown;       // of those, how many the buffer on show has had
    // the console's local clock just before the plugin was started, for the runner to check
    std::uint32_t start_date;   // year * 10000 + month * 100 + day
    std::uint32_t start_second; // of the day
    std::uint32_t start_microsecond;
};

// The runner reads the fields at these offsets (tools/emu/www/emu.js).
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
              offsetof(LoaderReport, start_microsecond) == 64 && sizeof(LoaderReport) == 68);

alignas(16) volatile LoaderReport report = {"dayplate-loader",  0, 0, 0, 0, 0, 0, 0, 0,
                                            blanks_per_picture, 0, 0, 0, 0};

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

void start_plugin() {
    report.load_result = sceKernelLoadModule(plugin_path, 0, nullptr);
    print_hex("loader: load", static_cast<std::uint32_t>(report.load_result));
    if (report.load_result >= 0) {
        int status = 0;
        ScePspDateTime now{};
        sceRtcGetCurrentClockLocalTime(&now);
        report.start_date = now.year * 10000u + now.month * 100u + now.day;
        report.start_second = (now.hour * 60u + now.minute) * 60u + now.second;
        report.start_microsecond = now.microsecond;
        report.start_time_us = sceKernelGetSystemTimeLow();
        // The firmware passes the plugin's full path and its length counting the NUL.
        report.start_result =
            sceKernelStartModule(report.load_result, sizeof plugin_path,
                                 const_cast<char*>(plugin_path), &status, nullptr);
        print_hex("loader: start", static_cast<std::uint32_t>(report.start_result));
    }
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
    start_plugin();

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
            report.time_us = sceKernelGetSystemTimeLow();
            report.frames = report.frames + 1;
        }
    }
}
