// Puts the plugin's own state back to what the module loader gives it: the state record at its
// static initial values.
#pragma once

#include <memory>

#include "runtime/overlay_state.h"

inline void fresh_overlay() {
    std::destroy_at(&overlay);
    std::construct_at(&overlay);
}
