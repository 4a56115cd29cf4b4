// Module entry, the start-up sequence and tick loop of main_thread, the update thread and the
// power callback.
#pragma once

#include <cstdint>

#include "platform/types.h"

extern "C" int plugin_start(SceSize args, void* argp);
SceUID start_update_thread();
int main_thread(SceSize args, void* argp);
int update_thread(SceSize args, void* argp);
int power_callback(int unknown, int power_flags, void* arg);
