// The overlay drawn at every vertical blank, and the daily reload of the message list.
#pragma once

#include "platform/types.h"

void draw_overlay();
void reload_day_messages();
int draw_thread(SceSize args, void* argp);
