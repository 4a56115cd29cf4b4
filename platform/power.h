// Power services (library scePower), declared as the plugin calls them.
#pragma once

#include "platform/types.h"

extern "C" {
int scePowerRegisterCallback(int slot, SceUID callback_id);
}
