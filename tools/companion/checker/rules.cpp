// The table of rules, and the catalogue page made from it.
#include "tools/companion/checker/rules.h"

#include "tools/companion/i18n/words.h"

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
    {"no-data-folder", data, E, N_("finds none of its files, and shows only its frame and weekday"), N_("give the stick's top folder, or the plugin folder with --plugin-folder"), false},
    {"unreadable-file", data, E, N_("cannot use a file the PC cannot read either"), N_("copy the file again; check the stick for errors"), false},
    {"no-settings-file", data, N, N_("uses its built-in colours, speeds and offset"), N_("nothing, unless you want other settings"), false},
    {"no-month-file", data, N, N_("shows only countdown messages in those months"), N_("nothing, unless you want messages in those months"), false},
    {"no-countdown-file", data, N, N_("shows no countdown messages"), N_("nothing, unless you want countdowns"), false},
    {"stray-file", data, W, N_("never reads a file by that name"), N_("rename it msg01.txt to msg12.txt, or msg_cd.txt"), false},
    {"utf16-file", data, E, N_("reads only UTF-8: a UTF-16 file's lines are not found, its characters garbled"), N_("save the file as UTF-8"), true},
    {"shift-jis-file", data, E, N_("reads only UTF-8: Japanese characters in Shift-JIS are drawn as boxes and garble what follows"), N_("save the file as UTF-8"), true},
    {"cr-line-ends", data, W, N_("ends a line only at a line feed: a file of CR line ends is one line to it"), N_("save the file with LF line ends"), true},
    {"lone-cr", data, W, N_("ends a line only at a line feed: text around a lone CR runs together"), N_("save the file with LF line ends"), true},
    {"crlf-line-ends", data, W, N_("keeps the carriage return of a CR LF line end as part of the line"), N_("save the file with LF line ends"), false},
    {"byte-order-mark", data, W, N_("reads a UTF-8 byte-order mark as part of the first line"), N_("save the file as UTF-8 without BOM"), false},
    {"nul-byte", data, W, N_("ends a line (or the search for day tags) at a NUL byte"), N_("remove the NUL byte"), false},
    {"long-line", data, W, N_("reads only the first 127 bytes of a settings or countdown line"), N_("shorten the line"), false},
    {"indented-comment", data, N, N_("starts a comment only with '#' in the first column"), N_("put '#' in the first column"), false},
    // The settings file.
    {"unknown-key", data, W, N_("ignores a line whose key is not one of its own, exactly as written"), N_("write the key as the list of keys has it; a fix only takes away invisible characters and look-alike blanks (U+3000, U+00A0, the typographic spaces) from a key: which key a typo meant is for you to say"), true},
    {"empty-value", data, W, N_("changes nothing for a key with no value"), N_("write a value, or remove the line"), false},
    {"invisible-in-value", data, W, N_("reads a number only up to an invisible character"), N_("remove the invisible character; a fix leaves a look-alike blank inside a number: whether 1 00 meant 1 or 100 is for you to say"), true},
    {"no-digits", data, W, N_("reads a value with no digits as 0"), N_("write the value in digits; a fix only writes full-width digits in ASCII and takes away look-alike blanks at the value's ends: a number in words is for you to write"), true},
    {"colour-too-long", data, W, N_("reads more than 8 hexadecimal digits as FFFFFFFF"), N_("write 8 digits AABBGGRR"), false},
    {"colour-too-short", data, W, N_("reads a colour of fewer than 8 digits with what was meant as the colour in its alpha byte"), N_("write all 8 digits, AABBGGRR; a fix only writes full-width digits in ASCII, when the colour then has all 8: a digit left out is for you to write"), true},
    {"number-ends-early", data, W, N_("reads a number only up to the first character that is not an ASCII digit (a letter O, a comma, a full-width digit)"), N_("write the number in ASCII digits only; a fix only writes full-width digits in ASCII, when the number is then in its range: whether a letter O or a comma stands for a digit is for you to say"), true},
    {"colour-sign", data, W, N_("reads a '-' sign as part of the number"), N_("write the colour without a sign"), false},
    {"invisible-colour", data, W, N_("draws a colour of alpha 00 not at all, and stops the messages changing while it is selected"), N_("write the alpha byte first: AABBGGRR, e.g. cc"), false},
    {"speed-range", data, W, N_("uses 15 for a fade speed outside 1 to 30 (after keeping it modulo 256)"), N_("write a number from 1 to 30"), false},
    {"offset-range", data, W, N_("uses the top of the screen, or the rows left after wrapping, for an offset over 209 rows"), N_("write a number of rows from 0 to 209"), false},
    {"overridden-key", data, W, N_("keeps the last line that sets a key"), N_("remove the earlier line"), false},
    // The monthly files.
    {"text-after-tag", data, W, N_("does not read text behind a day tag on its line"), N_("put each message on a line of its own starting with '*'"), false},
    {"day-tag-unread", data, W, N_("looks for a day tag written exactly [DD] in ASCII"), N_("write the tag as [DD] with two ASCII digits; a fix only takes away invisible characters from a tag and writes its full-width brackets and digits in ASCII: which day a one-digit tag meant is for you to say"), true},
    {"no-such-day", data, W, N_("never reads the tag of a day no month has"), N_("write a day from 01 to 31"), false},
    {"tag-after-nul", data, W, N_("stops looking for day tags at a NUL byte"), N_("remove the NUL byte"), false},
    {"repeated-tag", data, W, N_("reads only the first tag for a day"), N_("put the day's entries under one tag"), false},
    {"day-not-in-month", data, W, N_("never shows a day this month does not have"), N_("move the entries to a day the month has"), false},
    {"leap-day", data, N, N_("shows [29] of February only in leap years"), N_("nothing, if that is meant"), false},
    {"tag-inside-line", data, W, N_("finds the first [DD] anywhere in the file, also inside a line"), N_("write the tag only at the start of its own line"), false},
    {"invisible-before-star", data, W, N_("takes a line for an entry only if '*' comes first"), N_("remove the invisible character"), true},
    {"blank-before-star", data, W, N_("takes a line for an entry only if '*' comes first"), N_("start the line with '*'"), false},
    {"full-width-star", data, W, N_("takes only the ASCII '*' for an entry"), N_("write '*'"), true},
    {"entries-on-no-day", data, W, N_("ends a day's entries at the first line that does not start with '*'"), N_("remove what stands between the tag and the entries"), false},
    {"message-too-long", data, W, N_("keeps the first 83 bytes of a message"), N_("shorten the message, or split it in two"), false},
    {"empty-message", data, N, N_("shows a lone '*' as a turn without text"), N_("remove the line, or write the message"), false},
    // What every message shares.
    {"missing-glyph", data, W, N_("draws a character its font lacks as a box"), N_("write it in kana, or use the kanji edition"), false},
    {"glyph-file", data, W, N_("draws what the kanji edition's glyph file cannot give as boxes"), N_("run dayplate install --edition kanji STICK"), false},
    {"too-wide", data, W, N_("cuts a message at the screen's right edge"), N_("shorten the message"), false},
    // The countdown file.
    {"not-an-entry", data, W, N_("reads a countdown line only as [MM/DD] and a text"), N_("write the line as [MM/DD] text; a fix only takes away invisible characters from a date and writes its full-width brackets, digits and slash in ASCII: a date in other words is for you to write"), true},
    {"countdown-leap-day", data, N, N_("shows [02/29] only in leap years"), N_("nothing, if that is meant"), false},
    {"countdown-date-form", data, W, N_("reads a date written with a '+' or a blank as the date it makes"), N_("write the date as [MM/DD]"), false},
    {"countdown-bad-date", data, W, N_("reads the month and day as numbers, whatever they are"), N_("write a real date [MM/DD]"), false},
    {"spaces-dropped", data, W, N_("drops ASCII spaces from a countdown's text"), N_("use the ideographic space U+3000"), false},
    {"empty-countdown-text", data, N, N_("shows the countdown without an event's name"), N_("write the event's name behind the date"), false},
    {"countdown-too-long", data, W, N_("keeps 70 bytes of the text before the day, 63 on the day"), N_("shorten the text"), false},
    // What the plugin's memory and list hold.
    {"list-full", data, W, N_("holds at most 255 messages a day"), N_("move messages to other days"), false},
    {"settings-memory", data, W, N_("cannot read a settings file larger than its free memory"), N_("make the file smaller"), false},
    {"file-memory", data, W, N_("cannot read a file larger than its free memory"), N_("make the file smaller"), false},
    {"message-memory", data, W, N_("leaves out the messages for which no memory is left"), N_("shorten the day's messages"), false},
    {"stale-region", data, W, N_("shows what an import or the holidays wrote, whatever its window"), N_("run the import or holidays again for the months ahead"), false},
    // The calendar import and the holidays.
    {"calendar-unreadable", calendar, E, N_("writes nothing when the calendar file cannot be read"), N_("give an iCalendar (.ics) file"), false},
    {"calendar-form", calendar, E, N_("writes nothing for a file that is not a well-formed iCalendar file"), N_("export the calendar again"), false},
    {"calendar-too-large", calendar, E, N_("reads calendar files up to a size limit"), N_("export a shorter span of the calendar"), false},
    {"not-an-event", calendar, W, N_("imports only events (VEVENT)"), N_("nothing: to-dos and journal entries have no day to show"), false},
    {"event-without-date", calendar, E, N_("writes nothing for an event with no readable date"), N_("mend the event's DTSTART"), false},
    {"too-many-occurrences", calendar, W, N_("imports no more occurrences of a rule than it can walk or the days' lists hold"), N_("import a shorter window"), false},
    {"calendar-library", calendar, W, N_("leaves out what the calendar library cannot read"), N_("export the calendar again, or mend the line"), false},
    {"unknown-time-zone", calendar, W, N_("takes an event of an unknown zone as in the zone of --tz"), N_("export the calendar with its time zones"), false},
    {"bad-end", calendar, W, N_("takes an event whose end is no real time to last no longer than its start"), N_("mend the event's end"), false},
    {"recurrence-override", calendar, W, N_("applies a moved occurrence only as the calendar library can"), N_("check the moved occurrences on the agenda"), false},
    {"date-until", calendar, W, N_("reads a rule's UNTIL date, for an event at a time of day, as the end of that day in the event's zone"), N_("write UNTIL as a time, as the event's start is"), false},
    {"rule-unexpandable", calendar, W, N_("imports what it can of a recurrence the library cannot expand"), N_("check the event's occurrences on the agenda"), false},
    {"bad-rdate", calendar, W, N_("leaves out an RDATE that names no real day"), N_("mend the RDATE"), false},
    {"outside-window", calendar, W, N_("imports only the occurrences inside the window"), N_("set the window with --from and --months"), false},
    {"cancelled-event", calendar, N, N_("imports no cancelled event"), N_("nothing"), false},
    {"no-summary", calendar, W, N_("imports no event without a summary: there is nothing to show"), N_("give the event a summary"), false},
    {"day-tag-taken", calendar, W, N_("reads only a file's first tag for a day: what is written below a later one does not show"), N_("add the entry below the first tag, as a line beginning with *"), false},
    {"summary-not-utf8", calendar, N, N_("writes each byte that is not UTF-8 as a box"), N_("export the calendar as UTF-8"), false},
    {"summary-line-breaks", calendar, N, N_("writes line breaks and tabs of a summary as spaces"), N_("nothing"), false},
    {"text-cut", calendar, W, N_("cuts an event's text to fit a message"), N_("shorten the summary"), false},
    {"tag-in-text", calendar, N, N_("would read a day tag inside a text as the start of that day"), N_("nothing: the tag is written so that it is not one"), false},
    {"no-countdown-rule", calendar, N, N_("writes a countdown entry only for a yearly event"), N_("nothing"), false},
    {"day-full", calendar, W, N_("writes no more messages a day than the plugin's list holds"), N_("move events to other days"), false},
    {"stick-file-encoding", calendar, E, N_("writes nothing into a file in another encoding than UTF-8"), N_("save the file as UTF-8"), false},
    {"stick-file-unreadable", calendar, E, N_("writes nothing when a file it would change cannot be read"), N_("mend or remove the file"), false},
    {"region-markers", calendar, E, N_("writes nothing when its begin and end marks are damaged"), N_("restore or remove the marks"), false},
    // The plugin list, the module and the stick (install, uninstall, doctor).
    {"not-a-stick", stick, E, N_("install, uninstall and doctor work only on a memory stick's top folder, the one that holds PSP/ or seplugins/"), N_("give the stick's top folder"), false},
    {"module-unreadable", stick, E, N_("install copies only a module it can read"), N_("build it with scripts/build-console.sh, or give --module FILE"), false},
    {"list-option", stick, E, N_("--list names a list file on the memory stick"), N_("give the list's path on the stick, such as seplugins/vsh.txt"), false},
    {"list-is-folder", stick, E, N_("the firmware reads no list from a folder of a list's name"), N_("remove or rename the folder, or give the list with --list"), false},
    {"two-plugin-lists", stick, E, N_("install does not choose between vsh.txt and plugins.txt: the firmware reads the one it was made for"), N_("give the one your firmware reads with --list"), false},
    {"list-too-large", stick, E, N_("install and uninstall write no plugin list larger than the tools read back"), N_("remove lines the list no longer needs"), false},
    {"in-the-way", stick, E, N_("install puts nothing where a file or folder of another kind stands, nor a list into a folder that is not there"), N_("move or rename what stands there, or make the folder"), false},
    {"example-unreadable", stick, E, N_("install makes the data folder only from an example folder it can read whole"), N_("give the example data folder with --example DIR"), false},
    {"write-failed", stick, E, N_("install and uninstall change nothing when a write fails: the stick is as it was"), N_("check that the stick is not write-protected or full, and run again"), false},
    {"list-unreadable", stick, E, N_("the firmware loads no plugin from a list it cannot read"), N_("mend or write the list again"), false},
    {"no-plugin-list", stick, W, N_("the firmware loads no plugin in the home menu"), N_("run dayplate install --list with your firmware's list"), false},
    {"no-list-file", stick, E, N_("the named list does not exist"), N_("give the list your firmware reads"), false},
    {"not-loaded", stick, W, N_("the firmware does not load the plugin"), N_("run dayplate install"), false},
    {"list-line-long", stick, W, N_("the firmware reads only the start of a long line"), N_("shorten the line"), false},
    {"list-bom", stick, W, N_("the firmware reads a byte-order mark as part of the first line"), N_("save the list without BOM"), false},
    {"list-line-form", stick, W, N_("the firmware reads each list in its own form of line"), N_("write the line in the list's form"), false},
    {"no-enable-flag", stick, W, N_("the firmware skips a line without its enable flag"), N_("write the path, a blank and 1"), false},
    {"leading-blank", stick, W, N_("the firmware finds no path behind leading blanks"), N_("remove the blanks in front"), false},
    {"backslash-path", stick, W, N_("the console separates folders with /"), N_("write the path with /"), false},
    {"device-case", stick, N, N_("the console ignores the device's case"), N_("nothing; lower case is usual"), false},
    {"no-device", stick, W, N_("the firmware finds no module on a device that is not the stick"), N_("write ms0:/…"), false},
    {"path-too-long", stick, W, N_("the firmware keeps plugin paths only up to its limit"), N_("install the module in a shorter folder"), false},
    {"folder-too-long", stick, W, N_("the plugin finds no data below a folder longer than its paths hold"), N_("install the module in a shorter folder"), false},
    {"path-outside-stick", stick, W, N_("the line leads out of the memory stick"), N_("write the module's path on the stick"), false},
    {"no-module", stick, W, N_("the firmware finds no module at the path"), N_("run dayplate install, or mend the path"), false},
    {"mistyped-path", stick, W, N_("the firmware finds nothing at a path a letter or two from the module's"), N_("write the module's path (dayplate install does it)"), false},
    {"path-case", stick, N, N_("the stick ignores the case of names"), N_("nothing"), false},
    {"roundabout-path", stick, N, N_("the module is found by a roundabout path"), N_("write the plain path"), false},
    {"not-a-module", stick, W, N_("the console cannot start the file"), N_("install the module again"), false},
    {"no-data-beside-module", stick, W, N_("the plugin reads its files from the folder beside its module"), N_("run dayplate install"), false},
    {"partial-install", stick, W, N_("an install was stopped part way"), N_("run dayplate install"), false},
    {"temp-file", stick, W, N_("a stopped command left a temporary file"), N_("nothing: the next command removes it"), false},
    {"earlier-leftover", stick, N, N_("an earlier version may have left a temporary file of this name; no command removes it"), N_("delete it by hand if it is not yours"), false},
    {"journal-refused", stick, E, N_("no command trusts a journal that names anything but the program's own files"), N_("delete the journal, as the finding says"), false},
    {"unfinished-change", stick, W, N_("a stopped command left its change unfinished"), N_("nothing: the next command finishes or takes it back"), false},
    {"stick-locked", stick, W, N_("a command is changing the stick, or left its lock"), N_("wait, or let the next command take the lock over"), false},
    {"wrong-runlevel", stick, W, N_("the firmware loads the plugin outside the home menu"), N_("write vsh"), false},
    {"disabled-again", stick, W, N_("the firmware keeps the last line for a path"), N_("remove the line that turns the plugin off"), false},
    {"disabled-line", stick, W, N_("the firmware does not load a disabled line"), N_("enable the line (1), or remove it"), false},
    {"loaded-twice", stick, W, N_("two overlays would be drawn"), N_("disable one of the lines"), false},
    {"same-plugin-twice", stick, N, N_("the firmware loads the plugin once"), N_("remove the second line"), false},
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
        {RuleArea::data_files, N_("The data folder's files"),
         N_("Found by `dayplate check`, shown beside the days by `agenda` and `messages`, and at "
            "their lines in the page.")},
        {RuleArea::calendar, N_("The calendar import and Japan's holidays"),
         N_("Found by `dayplate import`, `dayplate holidays` and the page's import and holidays.")},
        {RuleArea::stick, N_("The plugin list, the module and the stick"),
         N_("Found by `dayplate install`, `uninstall`, `doctor` and the page's doctor.")},
    };
    // The names, anchors and severity words stay as the findings print them; the words around
    // them are the reader's.
    std::string out = std::string("# ") + i18n::tr("Rules") + "\n\n" +
                      i18n::tr("Every finding ends with the name of its rule, as compilers print theirs:") +
                      "\n\n```\n" +
                      i18n::tr("seplugins/dayplate/msg01.txt: error: the file is UTF-16 … save the file as "
                               "UTF-8 [utf16-file]") +
                      "\n```\n\n" +
                      i18n::tr("The name stays the same in every language and from one version to the next: "
                               "search for it here, or match it in a script. *Fixable* says whether the change "
                               "is mechanical and keeps the meaning.") +
                      "\n\n" +
                      i18n::tr("This page is generated from the program's table of rules (`dayplate help rules` "
                               "prints it).") +
                      "\n";
    const std::string columns = std::string("| ") + i18n::trc("rules table", "Rule") + " | " +
                                i18n::trc("rules table", "Severity") + " | " +
                                i18n::trc("rules table", "What happens") + " | " +
                                i18n::trc("rules table", "What to do") + " | " +
                                i18n::trc("rules table", "Fixable") + " |\n|---|---|---|---|---|\n";
    for (const Section& s : sections) {
        out += std::string("\n## ") + i18n::tr(s.heading) + "\n\n" + i18n::tr(s.about) + "\n\n" + columns;
        for (std::size_t i = 0; i < rule_count; ++i) {
            const Rule& r = rules[i];
            if (r.area != s.area) {
                continue;
            }
            out += std::string("| <a id=\"") + r.name + "\"></a>`" + r.name + "` | " +
                   severity_word(r.severity) + " | " + i18n::tr(r.plugin_does) + " | " + i18n::tr(r.to_do) +
                   " | " + (r.fixable ? i18n::trc("fixable", "yes") : i18n::trc("fixable", "no")) + " |\n";
        }
    }
    return out;
}

} // namespace checker
