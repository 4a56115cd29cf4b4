// Linked into the programs built with the standard edition's font.
#include "tools/edition/edition.h"

edition::Edition edition::linked_edition() {
    return Edition::standard;
}
