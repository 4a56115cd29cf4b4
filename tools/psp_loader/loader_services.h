// The console services the test loader calls, declared from the platform's public facts (the
// clock's are in platform/rtc.h). The loader has its own import list, apart from the plugin's.
#pragma once

#include <cstdint>

extern "C" {
// sceDisplay
int sceDisplaySetMode(int mode, int width, int height);
int sceDisplaySetFrameBuf(void* top, int buffer_width, int pixel_format, int sync);
int sceDisplayWaitVblankStart();
// ModuleMgrForUser
int sceKernelLoadModule(const char* path, int flags, void* options);
int sceKernelStartModule(int module_id, unsigned int arg_length, void* arg, int* status,
                         void* options);
// ThreadManForUser
unsigned int sceKernelGetSystemTimeLow();
int sceKernelDelayThread(unsigned int microseconds);
// sceDmac
int sceDmacMemcpy(void* destination, const void* source, unsigned int length);
// UtilsForUser
void sceKernelDcacheWritebackAll();
// IoFileMgrForUser
int sceIoOpen(const char* path, int flags, int mode);
int sceIoRead(int fd, void* buffer, unsigned int length);
int sceIoWrite(int fd, const void* buffer, unsigned int length);
int sceIoClose(int fd);
}
