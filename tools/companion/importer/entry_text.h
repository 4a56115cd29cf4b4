// An event's summary made into the text of a monthly entry or a countdown entry: what the
// plugin's files can carry of it, and what was lost or changed on the way, in words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace importer {

// One thing said about the text, with the name of its rule.
struct Said {
    const char* rule;
    std::string words;
};

struct EntryText {
    std::string text;           // the bytes written behind '*' or behind "[MM/DD]"
    std::vector<Said> warnings; // what the console will not show as the calendar has it
    std::vector<Said> notes;    // what was written differently so that it shows at all
};

// "HH:MM summary" for a timed event (start_minute >= 0), the summary alone for an all-day one.
EntryText month_entry_text(std::string_view summary, int start_minute);

// The summary as a countdown entry's text; the line reader drops ASCII spaces, so they are
// written as ideographic spaces.
EntryText countdown_entry_text(std::string_view summary);

} // namespace importer
