// The system services as the frame-cost program needs them: a displayed 512 x 272 buffer, a
// clock standing still, a bump allocator for blocks, no files. Each call is a few instructions,
// as the console's own stubs and services are not what is measured.
#include "platform/ctrl.h"
#include "platform/display.h"
#include "platform/io.h"
#include "platform/power.h"
#include "platform/rtc.h"
#include "platform/sysmem.h"
#include "platform/thread_manager.h"
#include "tests/console/frame_cost/frame_cost.h"

namespace {

// Distance in pixels from one line to the next; sceDisplayGetMode reports 480 of them as visible,
// so 32 are unseen.
constexpr int buffer_width = 512;
constexpr int screen_lines = 272;
constexpr int pixel_format_a8b8g8r8 = 3;
constexpr SceUID missing_file = static_cast<SceUID>(0x80010002);

alignas(16) std::uint32_t displayed[buffer_width * screen_lines];
alignas(16) unsigned char arena[64 * 1024];
// Grows only by multiples of 16, so with the arena itself aligned to 16 each block starts on a
// 16-byte boundary.
SceSize arena_used = 0;

} // namespace

std::uint32_t* frame_cost_buffer() {
    return displayed;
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

SceUID sceIoOpen(const char*, int, int) {
    return missing_file;
}
// Widening to 64 bits extends the sign, so the error stays negative here too.
std::int64_t sceIoLseek(SceUID, std::int64_t, int) {
    return missing_file;
}
int sceIoRead(SceUID, void*, SceSize) {
    return missing_file;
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
