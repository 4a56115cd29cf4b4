// Thread manager services (library ThreadManForUser), declared as the plugin calls them.
#pragma once

#include "platform/types.h"

extern "C" {

// Body of a thread: the argument length and the argument block given to sceKernelStartThread.
using SceKernelThreadEntry = int (*)(SceSize args, void* argp);
// Handler of a callback: two event words and the argument given at creation.
using SceKernelCallbackFunction = int (*)(int arg1, int arg2, void* common);

SceUID sceKernelCreateThread(const char* name, SceKernelThreadEntry entry, int init_priority,
                             int stack_size, std::uint32_t attributes, void* options);
int sceKernelStartThread(SceUID thread_id, SceSize args, void* argp);
int sceKernelDelayThread(std::uint32_t microseconds);
SceUID sceKernelCreateCallback(const char* name, SceKernelCallbackFunction handler, void* arg);
int sceKernelSleepThreadCB();
int sceKernelSuspendThread(SceUID thread_id);
int sceKernelResumeThread(SceUID thread_id);
}
