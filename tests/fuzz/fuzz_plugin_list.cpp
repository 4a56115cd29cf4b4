// The plugin list's reader and the installer's edits on any bytes: the first byte picks the
// list's name (vsh.txt or plugins.txt), the rest is the file. Whatever the file holds, install
// leaves a list the firmware reads as loading the plugin, a second install changes nothing,
// uninstall leaves none loading it, and every other line keeps its bytes and its place.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/companion/installer/plugin_list.h"

namespace {

using namespace installer;

const std::string mark = "\xEF\xBB\xBF";

void require(bool ok) {
    if (!ok)
        std::abort();
}

PluginList read(const std::string& bytes, const char* name) {
    PluginList list;
    std::string error;
    require(parse_list_file(bytes, name, list, error));
    return list;
}

// The other lines: their text, and their ending but for the last line, which may gain one.
// Removing a line between a CR and an empty LF line makes the two one CR LF ending, which both
// firmwares read alike: loose drops empty lines and keeps only whether a line has an ending.
std::vector<std::string> other_lines(const PluginList& list, bool loose) {
    std::vector<std::string> out;
    for (const ListLine& l : list.lines) {
        // A near line (a mistyped plugin line) is install's to disable.
        if (is_plugin_line(l) || is_near_plugin_line(l) ||
            (loose && l.begin == l.end && !(l.number == 1 && list.bom)))
            continue;
        // As the firmware reads it: the first line with the file's byte-order mark.
        out.push_back((l.number == 1 && list.bom ? mark : "") +
                      list.bytes.substr(l.begin, l.end - l.begin));
        out.back() += "|" + (loose && !l.ending.empty() ? std::string("\n") : l.ending);
    }
    // A file of only a byte-order mark is one line to the firmware: the mark's three bytes.
    if (list.bom && list.lines.empty())
        out.push_back(mark + "|");
    return out;
}

bool same_other_lines(const PluginList& before, const PluginList& after, bool loose = false) {
    std::vector<std::string> a = other_lines(before, loose), b = other_lines(after, loose);
    // Behind a byte-order mark, an empty first line may appear: the mark's own line.
    if (before.bom && b.size() == a.size() + 1 && b[0].compare(0, mark.size() + 1, mark + "|") == 0)
        b.erase(b.begin());
    if (a.size() != b.size())
        return false;
    // The last line may gain an ending when it has none (a file of only a mark included).
    const bool open_end = before.lines.empty() ? before.bom
                                               : !is_plugin_line(before.lines.back()) &&
                                                     !is_near_plugin_line(before.lines.back()) &&
                                                     before.lines.back().ending.empty();
    for (std::size_t i = 0; i < a.size(); ++i) {
        const bool last = open_end && i + 1 == a.size();
        if (last ? b[i].compare(0, a[i].size(), a[i]) != 0 : a[i] != b[i])
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const char* name = data[0] % 2 == 0 ? "vsh.txt" : "plugins.txt";
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    PluginList list;
    std::string error;
    if (!parse_list_file(bytes, name, list, error))
        return 0;
    std::vector<ListChange> changes;
    const std::string installed = install_edit(list, changes);
    if (installed.size() > list_file_limit)
        return 0;
    const PluginList after = read(installed, name);
    require(loads_module(after));
    require(same_other_lines(list, after));
    changes.clear();
    require(install_edit(after, changes) == installed && changes.empty());
    for (bool remove : {false, true}) {
        changes.clear();
        const PluginList off = read(uninstall_edit(after, remove, changes), name);
        require(!loads_module(off));
        require(same_other_lines(after, off, remove));
    }
    return 0;
}
