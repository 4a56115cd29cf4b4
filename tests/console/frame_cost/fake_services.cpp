// The system services as the frame-cost program needs them: a displayed 512 x 272 buffer, a
// clock standing still, a bump allocator for blocks, and one file, the kanji edition's glyph
// file, served from the program's own copy. Each call is a few instructions, as the console's
// own stubs and services are not what is measured; the file calls are counted.
#include "platform/ctrl.h"
#include "platform/display.h"
#include "platform/io.h"
#include "platform/power.h"
#include "platform/rtc.h"
#include "platform/sysmem.h"
#include "platform/thread_manager.h"
#include "tests/console/frame_cost/frame_cost.h"

#include <cstring>

extern const unsigned char dayplate_glyph_file[];
extern const std::size_t dayplate_glyph_file_size;

namespace {

constexpr int buffer_width = 512;
constexpr int screen_lines = 272;
constexpr int pixel_format_a8b8g8r8 = 3;
constexpr SceUID missing_file = static_cast<SceUID>(0x80010002);
constexpr SceUID glyph_file_id = 3;

// Whether the path ends in the glyph file's name: the only file there is.
bool names_glyph_file(const char* path) {
    const char* const name = "/dayplate/glyphs.fnt";
    const SceSize length = std::strlen(path);
    const SceSize name_length = std::strlen(name);
    return length >= name_length && std::strncmp(path + length - name_length, name, name_length) == 0;
}

SceSize glyph_file_at = 0;
FrameCostFileCalls file_calls{};

alignas(16) std::uint32_t displayed[buffer_width * screen_lines];
alignas(16) unsigned char arena[64 * 1024];
// Grows only by multiples of 16, so with the arena itself aligned to 16 each block starts on a
// 16-byte boundary.
SceSize arena_used = 0;

} // namespace

std::uint32_t* frame_cost_buffer() {
    return displayed;
}

FrameCostFileCalls frame_cost_file_calls() {
    return file_calls;
}

extern "C" {

// Reports success but runs nothing: the entry is not called, so the program has to call the
// drawing code itself.
SceUID sceKernelCreateThread(const char*, SceKernelThreadEntry, int, int, std::uint32_t, void*) {
    return 1;
}
int sceKernelStartThread(SceUID, SceSize, void*) {
    return 0;
}
int sceKernelDelayThread(std::uint32_t) {
    return 0;
}
SceUID sceKernelCreateCallback(const char*, SceKernelCallbackFunction, void*) {
    return 1;
}
int sceKernelSleepThreadCB() {
    return 0;
}
int sceKernelSuspendThread(SceUID) {
    return 0;
}
int sceKernelResumeThread(SceUID) {
    return 0;
}
int scePowerRegisterCallback(int, SceUID) {
    return 0;
}

// Block ids are offsets into the arena plus one.
SceUID sceKernelAllocPartitionMemory(SceUID, const char*, int, SceSize size, void*) {
    // Rounds up to whole 16-byte units: 92 bytes become 107, and clearing the low four bits leaves
    // 96.
    SceSize rounded = (size + 15) & ~15u;
    // Compared with the room left: arena_used never passes the arena's size, so the subtraction
    // cannot wrap.
    if (rounded > sizeof arena - arena_used)
        return -1;
    // The added one keeps the first block's id from being 0; a block placed behind 96 used bytes
    // gets id 97.
    SceUID id = static_cast<SceUID>(arena_used + 1);
    arena_used += rounded;
    return id;
}
void* sceKernelGetBlockHeadAddr(SceUID block_id) {
    return arena + block_id - 1;
}
// Gives nothing back, so the arena has to hold all the blocks a run asks for, not just those in
// use at once.
int sceKernelFreePartitionMemory(SceUID) {
    return 0;
}

SceUID sceIoOpen(const char* path, int, int) {
    ++file_calls.opens;
    if (!names_glyph_file(path))
        return missing_file;
    glyph_file_at = 0;
    return glyph_file_id;
}
std::int64_t sceIoLseek(SceUID fd, std::int64_t offset, int whence) {
    ++file_calls.seeks;
    if (fd != glyph_file_id)
        return missing_file;
    const std::int64_t base = whence == 0 ? 0 : whence == 1 ? glyph_file_at : dayplate_glyph_file_size;
    if (base + offset < 0 || base + offset > static_cast<std::int64_t>(dayplate_glyph_file_size))
        return missing_file;
    glyph_file_at = static_cast<SceSize>(base + offset);
    return glyph_file_at;
}
int sceIoRead(SceUID fd, void* buffer, SceSize size) {
    ++file_calls.reads;
    if (fd != glyph_file_id)
        return missing_file;
    const SceSize left = dayplate_glyph_file_size - glyph_file_at;
    const SceSize count = size < left ? size : left;
    std::memcpy(buffer, dayplate_glyph_file + glyph_file_at, count);
    glyph_file_at += count;
    return static_cast<int>(count);
}
int sceIoClose(SceUID) {
    return 0;
}

int sceRtcGetCurrentClockLocalTime(ScePspDateTime* time) {
    *time = frame_cost_date;
    return 0;
}
int sceRtcGetDayOfWeek(int, int, int) {
    return frame_cost_weekday;
}
int sceRtcIsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int sceDisplayGetMode(int* mode, int* width, int* height) {
    *mode = 0;
    *width = 480;
    *height = screen_lines;
    return 0;
}
// Hands out the same address on each call; frame_cost_main compares it with the overlay's
// framebuffer at the end.
int sceDisplayGetFrameBuf(void** top_address, int* width, int* pixel_format, int) {
    *top_address = displayed;
    *width = buffer_width;
    *pixel_format = pixel_format_a8b8g8r8;
    return 0;
}
int sceDisplayWaitVblankStart() {
    return 0;
}

int sceCtrlSetSamplingCycle(int) {
    return 0;
}
int sceCtrlSetSamplingMode(int) {
    return 0;
}
int sceCtrlPeekBufferPositive(SceCtrlData* pad, int) {
    *pad = SceCtrlData{};
    return 1;
}
}
