// User memory partition services (library SysMemUserForUser), declared as the plugin calls them.
#pragma once

#include "platform/types.h"

extern "C" {
SceUID sceKernelAllocPartitionMemory(SceUID partition, const char* name, int type, SceSize size,
                                     void* address);
void* sceKernelGetBlockHeadAddr(SceUID block_id);
int sceKernelFreePartitionMemory(SceUID block_id);
}
