// Display services (library sceDisplay), declared as the plugin calls them.
#pragma once

#include "platform/types.h"

extern "C" {
int sceDisplayGetMode(int* mode, int* width, int* height);
int sceDisplayGetFrameBuf(void** top_address, int* buffer_width, int* pixel_format, int sync);
int sceDisplayWaitVblankStart();
}
