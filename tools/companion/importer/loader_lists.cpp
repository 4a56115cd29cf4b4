// The stick for the proof is held in the simulated console's memory: no copy of the user's
// months is ever written to the PC's disk, so a run killed at any point leaves none behind.
#include "tools/companion/importer/loader_lists.h"

#include "tools/companion/checker/memory_fit.h"
#include "tools/companion/checker/plugin_readback.h"
#include "tools/companion/i18n/words.h"

namespace importer {

namespace {

// Why the plugin would read none of a file the dates read: its buffer does not fit the free
// memory, so the loaders give none of its messages, whatever was written into it.
std::string file_too_large(const DataFiles& files, const std::vector<checker::Date>& dates) {
    const checker::MemoryLayout layout;
    for (const auto& [name, bytes] : files) {
        bool read_on_the_dates = name == "msg_cd.txt";
        for (const checker::Date& d : dates) {
            const char month[] = {static_cast<char>('0' + d.month / 10),
                                  static_cast<char>('0' + d.month % 10), '\0'};
            read_on_the_dates = read_on_the_dates || name == "msg" + std::string(month) + ".txt";
        }
        if (read_on_the_dates &&
            checker::block_span(bytes.size() + layout.header_bytes, layout) > layout.free_bytes) {
            return i18n::tr("{1} would be {2} bytes, which do not fit the {3} bytes of free memory the plugin "
                            "gets: the plugin could not read it, so none of its messages would show; make the "
                            "file smaller (dayplate check names what it holds)",
                            {name, std::to_string(bytes.size()), std::to_string(layout.free_bytes)});
        }
    }
    return "";
}

} // namespace

std::vector<std::vector<std::string>> loader_lists(const DataFiles& files,
                                                   const std::string& plugin_folder,
                                                   const std::vector<checker::Date>& dates,
                                                   std::string& error) {
    if (std::string why = file_too_large(files, dates); !why.empty()) {
        error = why; // an earlier call's error stays when this one has none
        return {};
    }
    std::map<std::string, std::string> stick;
    for (const auto& [name, bytes] : files)
        stick[plugin_folder + "/dayplate/" + name] = bytes;
    return checker::plugin_messages_in(stick, plugin_folder, dates);
}

} // namespace importer
