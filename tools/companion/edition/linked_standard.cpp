// Linked into the programs built with the standard edition's font.
#include "tools/companion/edition/edition.h"

edition::Edition edition::linked_edition() {
    return Edition::standard;
}
