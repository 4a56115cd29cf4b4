// The console services the test loader calls, declared from the platform's public facts (the
// clock's are in platform/rtc.h). The loader has its own import list, apart from the plugin's.
#pragma once

#include <cstdint>

extern "C" {
// sceDisplay
int sceDisplaySetMode(int mode, int width, int height);
int sceDisplaySetFrameBuf(void* top, int buffer_width, int pixel_format, int sync);
int sceDisplayWaitVblankStart();
unsigned int sceDisplayGetVcount(); // vertical blanks since the console started
// ModuleMgrForUser
int sceKernelLoadModule(const char* path, int flags, void* options);
int sceKernelStartModule(int module_id, unsigned int arg_length, void* arg, int* status,
                         void* options);
// ThreadManForUser
unsigned int sceKernelGetSystemTimeLow();
int sceKernelDelayThread(unsigned int microseconds);
// The callback's status record: its byte size first (set by the caller), then its name.
struct CallbackStatus {
    unsigned int size;
    char name[32];
    int thread_id;
    void* handler;
    void* common;
    int notify_count;
    int notify_argument;
};
int sceKernelReferCallbackStatus(int callback_id, CallbackStatus* status);
// Runs the callback with `argument` as its second value on the thread that created it.
int sceKernelNotifyCallback(int callback_id, int argument);
// sceDmac
int sceDmacMemcpy(void* destination, const void* source, unsigned int length);
// UtilsForUser
void sceKernelDcacheWritebackAll();
// IoFileMgrForUser
int sceIoOpen(const char* path, int flags, int mode);
int sceIoRead(int fd, void* buffer, unsigned int length);
long long sceIoLseek(int fd, long long offset, int whence);
int sceIoWrite(int fd, const void* buffer, unsigned int length);
int sceIoClose(int fd);
}
