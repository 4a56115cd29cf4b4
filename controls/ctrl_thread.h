// The control thread: pad chords for mode, colours, background box and position.
#pragma once

#include "platform/types.h"

int ctrl_thread(SceSize args, void* argp);
