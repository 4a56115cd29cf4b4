// The checker reads the stick's data files through the companion's stick layer: each a regular
// file read whole up to its limit, names found with letter case ignored.
#pragma once

#include "tools/companion/stickfs/stick_names.h"
#include "tools/companion/stickfs/stick_read.h"

namespace checker {

using stickfs::DataFile;
using stickfs::find_ignoring_case;
using stickfs::folder_problem;
using stickfs::read_data_file;
using stickfs::resolve_ignoring_case;

} // namespace checker
