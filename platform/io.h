// File services (library IoFileMgrForUser), declared as the plugin calls them.
#pragma once

#include "platform/types.h"

extern "C" {
SceUID sceIoOpen(const char* path, int flags, int mode);
// The 64-bit offset travels in an aligned register pair on the console.
std::int64_t sceIoLseek(SceUID fd, std::int64_t offset, int whence);
int sceIoRead(SceUID fd, void* buffer, SceSize size);
int sceIoClose(SceUID fd);
}
