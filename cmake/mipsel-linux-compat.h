// Included first in every file of the MIPS Linux test build (cmake/mipsel-linux.cmake).
#pragma once

// The simulated console's spin-wait hint is the x86 pause instruction; MIPS has none to give.
#define __builtin_ia32_pause() ((void)0)
