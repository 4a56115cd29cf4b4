// The table of rules, and the catalogue page made from it.
#include "tools/companion/checker/rules.h"

namespace checker {

namespace {
constexpr auto data = RuleArea::data_files;
constexpr auto calendar = RuleArea::calendar;
constexpr auto stick = RuleArea::stick;
constexpr auto E = Severity::error;
constexpr auto W = Severity::warning;
constexpr auto N = Severity::note;
} // namespace

const Rule rules[] = {
    // The data folder and its files as a whole.
    {"no-data-folder", data, E, "finds none of its files, and shows only its frame and weekday", "give the stick's top folder, or the plugin folder with --plugin-folder", false},
    {"unreadable-file", data, E, "cannot use a file the PC cannot read either", "copy the file again; check the stick for errors", false},
    {"no-settings-file", data, N, "uses its built-in colours, speeds and offset", "nothing, unless you want other settings", false},
    {"no-month-file", data, N, "shows only countdown messages in those months", "nothing, unless you want messages in those months", false},
    {"no-countdown-file", data, N, "shows no countdown messages", "nothing, unless you want countdowns", false},
    {"stray-file", data, W, "never reads a file by that name", "rename it msg01.txt to msg12.txt, or msg_cd.txt", false},
    {"utf16-file", data, E, "reads only UTF-8: a UTF-16 file's lines are not found, its characters garbled", "save the file as UTF-8", true},
    {"shift-jis-file", data, E, "reads only UTF-8: Japanese characters in Shift-JIS are drawn as boxes and garble what follows", "save the file as UTF-8", true},
    {"cr-line-ends", data, W, "ends a line only at a line feed: a file of CR line ends is one line to it", "save the file with LF line ends", true},
    {"lone-cr", data, W, "ends a line only at a line feed: text around a lone CR runs together", "save the file with LF line ends", true},
    {"crlf-line-ends", data, W, "keeps the carriage return of a CR LF line end as part of the line", "save the file with LF line ends", false},
    {"byte-order-mark", data, W, "reads a UTF-8 byte-order mark as part of the first line", "save the file as UTF-8 without BOM", false},
    {"nul-byte", data, W, "ends a line (or the search for day tags) at a NUL byte", "remove the NUL byte", false},
    {"long-line", data, W, "reads only the first 127 bytes of a settings or countdown line", "shorten the line", false},
    {"indented-comment", data, N, "starts a comment only with '#' in the first column", "put '#' in the first column", false},
    // The settings file.
    {"unknown-key", data, W, "ignores a line whose key is not one of its own, exactly as written", "write the key as the list of keys has it; a fix only takes away invisible characters and look-alike blanks (U+3000, U+00A0, the typographic spaces) from a key: which key a typo meant is for you to say", true},
    {"empty-value", data, W, "changes nothing for a key with no value", "write a value, or remove the line", false},
    {"invisible-in-value", data, W, "reads a number only up to an invisible character", "remove the invisible character; a fix leaves a look-alike blank inside a number: whether 1 00 meant 1 or 100 is for you to say", true},
    {"no-digits", data, W, "reads a value with no digits as 0", "write the value in digits; a fix only writes full-width digits in ASCII and takes away look-alike blanks at the value's ends: a number in words is for you to write", true},
    {"colour-too-long", data, W, "reads more than 8 hexadecimal digits as FFFFFFFF", "write 8 digits AABBGGRR", false},
    {"colour-too-short", data, W, "reads a colour of fewer than 8 digits with what was meant as the colour in its alpha byte", "write all 8 digits, AABBGGRR; a fix only writes full-width digits in ASCII, when the colour then has all 8: a digit left out is for you to write", true},
    {"number-ends-early", data, W, "reads a number only up to the first character that is not an ASCII digit (a letter O, a comma, a full-width digit)", "write the number in ASCII digits only; a fix only writes full-width digits in ASCII, when the number is then in its range: whether a letter O or a comma stands for a digit is for you to say", true},
    {"colour-sign", data, W, "reads a '-' sign as part of the number", "write the colour without a sign", false},
    {"invisible-colour", data, W, "draws a colour of alpha 00 not at all, and stops the messages changing while it is selected", "write the alpha byte first: AABBGGRR, e.g. cc", false},
    {"speed-range", data, W, "uses 15 for a fade speed outside 1 to 30 (after keeping it modulo 256)", "write a number from 1 to 30", false},
    {"offset-range", data, W, "uses the top of the screen, or the rows left after wrapping, for an offset over 209 rows", "write a number of rows from 0 to 209", false},
    {"overridden-key", data, W, "keeps the last line that sets a key", "remove the earlier line", false},
    // The monthly files.
    {"text-after-tag", data, W, "does not read text behind a day tag on its line", "put each message on a line of its own starting with '*'", false},
    {"day-tag-unread", data, W, "looks for a day tag written exactly [DD] in ASCII", "write the tag as [DD] with two ASCII digits; a fix only takes away invisible characters from a tag and writes its full-width brackets and digits in ASCII: which day a one-digit tag meant is for you to say", true},
    {"no-such-day", data, W, "never reads the tag of a day no month has", "write a day from 01 to 31", false},
    {"tag-after-nul", data, W, "stops looking for day tags at a NUL byte", "remove the NUL byte", false},
    {"repeated-tag", data, W, "reads only the first tag for a day", "put the day's entries under one tag", false},
    {"day-not-in-month", data, W, "never shows a day this month does not have", "move the entries to a day the month has", false},
    {"leap-day", data, N, "shows [29] of February only in leap years", "nothing, if that is meant", false},
    {"tag-inside-line", data, W, "finds the first [DD] anywhere in the file, also inside a line", "write the tag only at the start of its own line", false},
    {"invisible-before-star", data, W, "takes a line for an entry only if '*' comes first", "remove the invisible character", true},
    {"blank-before-star", data, W, "takes a line for an entry only if '*' comes first", "start the line with '*'", false},
    {"full-width-star", data, W, "takes only the ASCII '*' for an entry", "write '*'", true},
    {"entries-on-no-day", data, W, "ends a day's entries at the first line that does not start with '*'", "remove what stands between the tag and the entries", false},
    {"message-too-long", data, W, "keeps the first 83 bytes of a message", "shorten the message, or split it in two", false},
    {"empty-message", data, N, "shows a lone '*' as a turn without text", "remove the line, or write the message", false},
    // What every message shares.
    {"missing-glyph", data, W, "draws a character its font lacks as a box", "write it in kana, or use the kanji edition", false},
    {"glyph-file", data, W, "draws what the kanji edition's glyph file cannot give as boxes", "run dayplate install --edition kanji STICK", false},
    {"too-wide", data, W, "cuts a message at the screen's right edge", "shorten the message", false},
    // The countdown file.
    {"not-an-entry", data, W, "reads a countdown line only as [MM/DD] and a text", "write the line as [MM/DD] text; a fix only takes away invisible characters from a date and writes its full-width brackets, digits and slash in ASCII: a date in other words is for you to write", true},
    {"countdown-leap-day", data, N, "shows [02/29] only in leap years", "nothing, if that is meant", false},
    {"countdown-date-form", data, W, "reads a date written with a '+' or a blank as the date it makes", "write the date as [MM/DD]", false},
    {"countdown-bad-date", data, W, "reads the month and day as numbers, whatever they are", "write a real date [MM/DD]", false},
    {"spaces-dropped", data, W, "drops ASCII spaces from a countdown's text", "use the ideographic space U+3000", false},
    {"empty-countdown-text", data, N, "shows the countdown without an event's name", "write the event's name behind the date", false},
    {"countdown-too-long", data, W, "keeps 70 bytes of the text before the day, 63 on the day", "shorten the text", false},
    // What the plugin's memory and list hold.
    {"list-full", data, W, "holds at most 255 messages a day", "move messages to other days", false},
    {"settings-memory", data, W, "cannot read a settings file larger than its free memory", "make the file smaller", false},
    {"file-memory", data, W, "cannot read a file larger than its free memory", "make the file smaller", false},
    {"message-memory", data, W, "leaves out the messages for which no memory is left", "shorten the day's messages", false},
    {"stale-region", data, W, "shows what an import or the holidays wrote, whatever its window", "run the import or holidays again for the months ahead", false},
    // The calendar import and the holidays.
    {"calendar-unreadable", calendar, E, "writes nothing when the calendar file cannot be read", "give an iCalendar (.ics) file", false},
    {"calendar-form", calendar, E, "writes nothing for a file that is not a well-formed iCalendar file", "export the calendar again", false},
    {"calendar-too-large", calendar, E, "reads calendar files up to a size limit", "export a shorter span of the calendar", false},
    {"not-an-event", calendar, W, "imports only events (VEVENT)", "nothing: to-dos and journal entries have no day to show", false},
    {"event-without-date", calendar, E, "writes nothing for an event with no readable date", "mend the event's DTSTART", false},
    {"too-many-occurrences", calendar, W, "imports no more occurrences of a rule than it can walk or the days' lists hold", "import a shorter window", false},
    {"calendar-library", calendar, W, "leaves out what the calendar library cannot read", "export the calendar again, or mend the line", false},
    {"unknown-time-zone", calendar, W, "takes an event of an unknown zone as in the zone of --tz", "export the calendar with its time zones", false},
    {"bad-end", calendar, W, "takes an event whose end is no real time to last no longer than its start", "mend the event's end", false},
    {"recurrence-override", calendar, W, "applies a moved occurrence only as the calendar library can", "check the moved occurrences on the agenda", false},
    {"date-until", calendar, W, "reads a rule's UNTIL date, for an event at a time of day, as the end of that day in the event's zone", "write UNTIL as a time, as the event's start is", false},
    {"rule-unexpandable", calendar, W, "imports what it can of a recurrence the library cannot expand", "check the event's occurrences on the agenda", false},
    {"bad-rdate", calendar, W, "leaves out an RDATE that names no real day", "mend the RDATE", false},
    {"outside-window", calendar, W, "imports only the occurrences inside the window", "set the window with --from and --months", false},
    {"cancelled-event", calendar, N, "imports no cancelled event", "nothing", false},
    {"no-summary", calendar, W, "imports no event without a summary: there is nothing to show", "give the event a summary", false},
    {"day-tag-taken", calendar, W, "reads only a file's first tag for a day: what is written below a later one does not show", "add the entry below the first tag, as a line beginning with *", false},
    {"summary-not-utf8", calendar, N, "writes each byte that is not UTF-8 as a box", "export the calendar as UTF-8", false},
    {"summary-line-breaks", calendar, N, "writes line breaks and tabs of a summary as spaces", "nothing", false},
    {"text-cut", calendar, W, "cuts an event's text to fit a message", "shorten the summary", false},
    {"tag-in-text", calendar, N, "would read a day tag inside a text as the start of that day", "nothing: the tag is written so that it is not one", false},
    {"no-countdown-rule", calendar, N, "writes a countdown entry only for a yearly event", "nothing", false},
    {"day-full", calendar, W, "writes no more messages a day than the plugin's list holds", "move events to other days", false},
    {"stick-file-encoding", calendar, E, "writes nothing into a file in another encoding than UTF-8", "save the file as UTF-8", false},
    {"stick-file-unreadable", calendar, E, "writes nothing when a file it would change cannot be read", "mend or remove the file", false},
    {"region-markers", calendar, E, "writes nothing when its begin and end marks are damaged", "restore or remove the marks", false},
    // The plugin list, the module and the stick (install, uninstall, doctor).
    {"not-a-stick", stick, E, "install, uninstall and doctor work only on a memory stick's top folder, the one that holds PSP/ or seplugins/", "give the stick's top folder", false},
    {"module-unreadable", stick, E, "install copies only a module it can read", "build it with scripts/build-console.sh, or give --module FILE", false},
    {"list-option", stick, E, "--list names a list file on the memory stick", "give the list's path on the stick, such as seplugins/vsh.txt", false},
    {"list-is-folder", stick, E, "the firmware reads no list from a folder of a list's name", "remove or rename the folder, or give the list with --list", false},
    {"two-plugin-lists", stick, E, "install does not choose between vsh.txt and plugins.txt: the firmware reads the one it was made for", "give the one your firmware reads with --list", false},
    {"list-too-large", stick, E, "install and uninstall write no plugin list larger than the tools read back", "remove lines the list no longer needs", false},
    {"in-the-way", stick, E, "install puts nothing where a file or folder of another kind stands, nor a list into a folder that is not there", "move or rename what stands there, or make the folder", false},
    {"example-unreadable", stick, E, "install makes the data folder only from an example folder it can read whole", "give the example data folder with --example DIR", false},
    {"write-failed", stick, E, "install and uninstall change nothing when a write fails: the stick is as it was", "check that the stick is not write-protected or full, and run again", false},
    {"list-unreadable", stick, E, "the firmware loads no plugin from a list it cannot read", "mend or write the list again", false},
    {"no-plugin-list", stick, W, "the firmware loads no plugin in the home menu", "run dayplate install --list with your firmware's list", false},
    {"no-list-file", stick, E, "the named list does not exist", "give the list your firmware reads", false},
    {"not-loaded", stick, W, "the firmware does not load the plugin", "run dayplate install", false},
    {"list-line-long", stick, W, "the firmware reads only the start of a long line", "shorten the line", false},
    {"list-bom", stick, W, "the firmware reads a byte-order mark as part of the first line", "save the list without BOM", false},
    {"list-line-form", stick, W, "the firmware reads each list in its own form of line", "write the line in the list's form", false},
    {"no-enable-flag", stick, W, "the firmware skips a line without its enable flag", "write the path, a blank and 1", false},
    {"leading-blank", stick, W, "the firmware finds no path behind leading blanks", "remove the blanks in front", false},
    {"backslash-path", stick, W, "the console separates folders with /", "write the path with /", false},
    {"device-case", stick, N, "the console ignores the device's case", "nothing; lower case is usual", false},
    {"no-device", stick, W, "the firmware finds no module on a device that is not the stick", "write ms0:/…", false},
    {"path-too-long", stick, W, "the firmware keeps plugin paths only up to its limit", "install the module in a shorter folder", false},
    {"folder-too-long", stick, W, "the plugin finds no data below a folder longer than its paths hold", "install the module in a shorter folder", false},
    {"path-outside-stick", stick, W, "the line leads out of the memory stick", "write the module's path on the stick", false},
    {"no-module", stick, W, "the firmware finds no module at the path", "run dayplate install, or mend the path", false},
    {"mistyped-path", stick, W, "the firmware finds nothing at a path a letter or two from the module's", "write the module's path (dayplate install does it)", false},
    {"path-case", stick, N, "the stick ignores the case of names", "nothing", false},
    {"roundabout-path", stick, N, "the module is found by a roundabout path", "write the plain path", false},
    {"not-a-module", stick, W, "the console cannot start the file", "install the module again", false},
    {"no-data-beside-module", stick, W, "the plugin reads its files from the folder beside its module", "run dayplate install", false},
    {"partial-install", stick, W, "an install was stopped part way", "run dayplate install", false},
    {"temp-file", stick, W, "a stopped command left a temporary file", "nothing: the next command removes it", false},
    {"earlier-leftover", stick, N, "an earlier version may have left a temporary file of this name; no command removes it", "delete it by hand if it is not yours", false},
    {"journal-refused", stick, E, "no command trusts a journal that names anything but the program's own files", "delete the journal, as the finding says", false},
    {"unfinished-change", stick, W, "a stopped command left its change unfinished", "nothing: the next command finishes or takes it back", false},
    {"stick-locked", stick, W, "a command is changing the stick, or left its lock", "wait, or let the next command take the lock over", false},
    {"wrong-runlevel", stick, W, "the firmware loads the plugin outside the home menu", "write vsh", false},
    {"disabled-again", stick, W, "the firmware keeps the last line for a path", "remove the line that turns the plugin off", false},
    {"disabled-line", stick, W, "the firmware does not load a disabled line", "enable the line (1), or remove it", false},
    {"loaded-twice", stick, W, "two overlays would be drawn", "disable one of the lines", false},
    {"same-plugin-twice", stick, N, "the firmware loads the plugin once", "remove the second line", false},
};
const std::size_t rule_count = sizeof rules / sizeof rules[0];

const Rule* find_rule(std::string_view name) {
    for (std::size_t i = 0; i < rule_count; ++i) {
        if (name == rules[i].name) {
            return &rules[i];
        }
    }
    return nullptr;
}

std::string rules_markdown() {
    struct Section {
        RuleArea area;
        const char* heading;
        const char* about;
    };
    static constexpr Section sections[] = {
        {RuleArea::data_files, "The data folder's files",
         "Found by `dayplate check`, shown beside the days by `agenda` and `messages`, and at "
         "their lines in the page."},
        {RuleArea::calendar, "The calendar import and Japan's holidays",
         "Found by `dayplate import`, `dayplate holidays` and the page's import and holidays."},
        {RuleArea::stick, "The plugin list, the module and the stick",
         "Found by `dayplate install`, `uninstall`, `doctor` and the page's doctor."},
    };
    std::string out =
        "# Rules\n\n"
        "Every finding ends with the name of its rule, as compilers print theirs:\n\n"
        "```\nseplugins/dayplate/msg01.txt: error: the file is UTF-16 … save the file as UTF-8 "
        "[utf16-file]\n```\n\n"
        "The name stays the same in every language and from one version to the next: search "
        "for it here, or match it in a script. *Fixable* says whether the change is mechanical "
        "and keeps the meaning.\n\n"
        "This page is generated from the program's table of rules "
        "(`dayplate help rules` prints it).\n";
    for (const Section& s : sections) {
        out += std::string("\n## ") + s.heading + "\n\n" + s.about + "\n\n" +
               "| Rule | Severity | What happens | What to do | Fixable |\n"
               "|---|---|---|---|---|\n";
        for (std::size_t i = 0; i < rule_count; ++i) {
            const Rule& r = rules[i];
            if (r.area != s.area) {
                continue;
            }
            out += std::string("| <a id=\"") + r.name + "\"></a>`" + r.name + "` | " +
                   severity_word(r.severity) + " | " + r.plugin_does + " | " + r.to_do + " | " +
                   (r.fixable ? "yes" : "no") + " |\n";
        }
    }
    return out;
}

} // namespace checker
