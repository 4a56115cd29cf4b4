// Linked into the programs built with the kanji edition's font.
#include "tools/companion/edition/edition.h"

edition::Edition edition::linked_edition() {
    return Edition::kanji;
}
