// Assembly of the module's import tables: one stub entry, NID table and call stubs a library.
#pragma once

#include <string>

#include "tools/buildtools/nid/import_list.h"

std::string stub_assembly(const ImportList& imports);
