// Installing the plugin on a memory stick and taking it off again: the module copied to
// seplugins/, the data folder made from the example where there is none, and the plugin's line
// in the firmware's home-menu list. Nothing is changed unless every step can be done: each
// command is one change of the stick layer, under the stick's lock.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "render/font/glyph_file.h"
#include "tools/companion/installer/stick_root.h"

namespace installer {

struct Outcome {
    int status = 0;                // 0 done (or nothing to do); 1 a write failed, 2 refused (bad
                                   // input, a busy stick): in both, nothing was changed
    std::vector<std::string> said; // what was done, one line each
    std::string error;             // why it was refused, naming the file
    std::string rule;              // the refusal's rule, printed at the end of error's line
};

struct InstallOptions {
    fs::path stick;
    std::optional<fs::path> list; // the list file on the stick, relative to stick; else found
    fs::path module;              // the module file to copy
    fs::path example;             // the example data folder
    // The kanji edition's glyph file, written into the data folder with the module (and
    // replaced when it differs): the plugin draws its kanji from it. None for the standard one.
    std::optional<std::string> glyph_file;
};

struct UninstallOptions {
    fs::path stick;
    std::optional<fs::path> list;
    bool remove = false; // drop the line rather than disable it
};

// Where the module goes, relative to the stick, and what the backup of a list is called.
inline constexpr const char* module_on_stick = "seplugins/dayplate.prx";
inline constexpr const char* data_folder_on_stick = "seplugins/dayplate";
inline constexpr const char* backup_suffix = ".dayplate.bak";
inline constexpr const char* glyph_file_in_data_folder = glyph_file_leaf;

Outcome install(const InstallOptions& options);
Outcome uninstall(const UninstallOptions& options);

// The list files the firmware may read: --list if given (it must lie on the stick), otherwise
// seplugins/plugins.txt and seplugins/vsh.txt where they exist. Fails with a reason, also when
// a folder stands where a list would; rule, when given, is then set to the refusal's rule.
bool plugin_lists(const fs::path& stick, const std::optional<fs::path>& list,
                  std::vector<fs::path>& lists, std::string& error, const char** rule = nullptr);

} // namespace installer
