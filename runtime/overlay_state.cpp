// The single instance of the shared state, statically initialised before any thread runs.
#include "runtime/overlay_state.h"

constinit OverlayState overlay;
