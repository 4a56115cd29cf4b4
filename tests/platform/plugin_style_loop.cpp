// A thread body compiled as plugin code is (-fno-exceptions), so that reset is shown to unwind
// through such frames.
#include "platform/thread_manager.h"

namespace {
[[gnu::noinline]] void wait_a_little(volatile int* counter) {
    *counter = *counter + 1;
    sceKernelDelayThread(3000);
}
} // namespace

int plugin_style_loop(SceSize, void*) {
    volatile int counter = 0;
    for (;;)
        wait_a_little(&counter);
}
