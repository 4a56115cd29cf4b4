// The companion's rules: every finding of check, agenda, messages, import, holidays, install,
// doctor and the page names one, printed at its end as compilers do ("… [utf16-file]"). The
// table says for each what the plugin does and what to do; docs/user/rules.md is generated from it.
#pragma once

#include <string>
#include <string_view>

#include "tools/companion/checker/finding.h"

namespace checker {

// Which command's findings a rule belongs to, as the catalogue groups them.
enum class RuleArea {
    data_files, // check, agenda, messages and the page's checking of a stick's data folder
    calendar,   // import and holidays: the calendar file and what they put on the stick
    stick,      // install, uninstall and doctor: the plugin list, the module, the stick's state
};

struct Rule {
    const char* name;        // stable: editors, scripts, tests and the docs' anchors use it
    RuleArea area;
    Severity severity;       // as it is usually given; a few are a note in a milder case
    const char* plugin_does; // what the plugin (or the command) does with such a line or file, in
                             // English: looked up with tr()
    const char* to_do;       // what the user does about it
    bool fixable;            // mechanical, and keeps the meaning: a fix can mend it
};

// Every rule, each name once, in the catalogue's order.
extern const Rule rules[];
extern const std::size_t rule_count;

// The rule of that name, or nullptr.
const Rule* find_rule(std::string_view name);

// The catalogue page in Markdown (docs/user/rules.md), in the chosen language.
std::string rules_markdown();

} // namespace checker
