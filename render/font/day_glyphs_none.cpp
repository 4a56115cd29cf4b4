// The standard edition keeps no glyphs of the day, so a fresh simulated console has nothing of
// it to forget (the kanji edition's definition is in day_glyphs.cpp).
#include "render/font/day_glyphs.h"

void forget_edition_blocks() {}
