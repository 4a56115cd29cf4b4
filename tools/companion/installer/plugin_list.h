// The firmware's plugin list for the home menu, read the way the firmware reads it, and the
// edits the installer makes to it. Two forms exist: a "PATH 1" line per plugin (vsh.txt) and a
// "vsh, PATH, on" line (plugins.txt). Every byte of the file is kept; an edit changes only the
// enable word of a line, drops a whole line, or appends one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/companion/stickfs/limits.h"

namespace installer {

enum class ListForm {
    path_flag,    // "ms0:/seplugins/x.prx 1": path up to the first blank, enabled if it ends in 1
    comma_fields, // "vsh, ms0:/seplugins/x.prx, on": runlevel, path, on/off
};

// The longest line each firmware reads whole (its line buffer less the NUL).
inline constexpr std::size_t path_flag_line_limit = 255;
inline constexpr std::size_t comma_fields_line_limit = 1023;
// The comma form's firmware keeps a plugin path in 64 bytes.
inline constexpr std::size_t comma_fields_path_limit = 63;
// A plugin list is a few lines; anything larger is not one.
inline constexpr std::size_t list_file_limit = stickfs::max_list_bytes;

struct ListLine {
    int number = 0;        // 1-based
    std::size_t begin = 0; // content in the file, without the line ending
    std::size_t end = 0;
    std::string ending;    // "\r\n", "\n", "\r" or "" (the last line without one)
    bool comment = false;  // starts with #, ; or //: the installer never touches it
    bool too_long = false; // the firmware cuts it into pieces
    // What the firmware reads from the line.
    bool entry = false;    // a plugin line (a path and an enable word)
    bool home_menu = true; // comma form: the runlevel is the home menu's
    std::string runlevel;  // comma form, trimmed
    std::string path;      // as the firmware passes it to the loader (a BOM included)
    bool enabled = false;
    std::size_t flag_begin = 0; // the enable word in the file, for an edit
    std::size_t flag_end = 0;
};

struct PluginList {
    ListForm form = ListForm::path_flag;
    std::string bytes;
    bool bom = false; // a UTF-8 byte-order mark before the first line
    std::vector<ListLine> lines;
};

// The form a list file of this name is read in by the firmware that reads it, when the name
// says: plugins.txt the comma form, vsh.txt, game.txt and pops.txt the path form.
bool form_from_name(const std::string& file_name, ListForm& form);

// Reads bytes as a list of the given form; false with a reason ("the plugin list is UTF-16
// text...", in the user's language) when the bytes are not a text list at all (NUL bytes,
// UTF-16, too large).
bool parse_list(const std::string& bytes, ListForm form, PluginList& list, std::string& error);

// Reads bytes whose form is told by the name or, failing that, by the lines themselves.
bool parse_list_file(const std::string& bytes, const std::string& file_name, PluginList& list,
                     std::string& error);

// The path's file name, after the last '/' or '\'.
std::string file_name_of(const std::string& path);

// ASCII case-insensitive comparison, as the memory stick's file system compares names.
bool same_ignoring_case(const std::string& a, const std::string& b);

// A line the firmware reads as an entry for a dayplate module (a file named dayplate*.prx) in
// the home menu.
bool is_plugin_line(const ListLine& line);

// The number of letters typed, left out or changed between two names, case ignored.
std::size_t typing_distance(const std::string& a, const std::string& b);

// A home-menu line whose file name is not a dayplate name but lies within two typed letters of
// dayplate.prx ("ms0:/seplugins/dayplte.prx 1"): most likely the plugin's line, mistyped.
bool is_near_plugin_line(const ListLine& line);

// The path a new line names: the module's place on the stick behind the device the list's
// other plugins use (ef0: on a console's internal storage, ms0: otherwise).
std::string module_path_for(const PluginList& list);

// Whether path names the module's place exactly as the installer writes it (the device in
// lower case, the rest in any case).
bool is_module_path(const std::string& path);

// Whether the firmware starts the plugin at the module's place from this list.
bool loads_module(const PluginList& list);

// One change, for the command to report.
struct ListChange {
    int line = 0; // in the old file; 0 for an appended line (new_line then holds its number)
    int new_line = 0;
    std::string what; // "enabled", "disabled", "removed", "added" (a name, never translated)
    std::string path;
    std::string why; // when the change needs a reason (a near line disabled), in the user's words
};

// The list after install: exactly one line enabled for the module's place (an existing one
// where there is one: the firmware's first in the path form, its last in the comma form), every
// other enabled dayplate line disabled, and an enabled near line disabled too, as the line it
// was meant to be now stands right. An unchanged result means nothing to do.
std::string install_edit(const PluginList& list, std::vector<ListChange>& changes);

// The list after uninstall: every dayplate line disabled, or removed when remove is true.
std::string uninstall_edit(const PluginList& list, bool remove, std::vector<ListChange>& changes);

} // namespace installer
