// The plugin list read as the firmware reads it, and the installer's edits of it: every line
// but the plugin's stays byte for byte.
#include <gtest/gtest.h>

#include "tools/companion/installer/plugin_list.h"

namespace {

using namespace installer;

// These tests work on list text in memory, without a stick. Text is parsed in one of two forms,
// "PATH 1" or comma fields, chosen from the file's name or else from its content; the parsed list
// then goes to loads_module, install_edit or uninstall_edit. The edits return the whole new text
// and record what they did in a list of changes, so the tests can compare both. Parsing an edit's
// result again shows that the plugin is now loaded and that a second edit finds nothing to change.
const std::string bom = "\xEF\xBB\xBF";

// For text that must parse. A failure is reported here with its error, but the test goes on with
// whatever the list then holds.
PluginList parsed(const std::string& bytes, const std::string& name) {
    PluginList list;
    std::string error;
    EXPECT_TRUE(parse_list_file(bytes, name, list, error)) << error;
    return list;
}

// One line of a list and what must be read from it. The same text can read differently in the two
// forms: "vsh, ms0:/a.prx, on" in vsh.txt ends its path at the first blank, giving "vsh," and not
// enabled, while in plugins.txt it is ms0:/a.prx, enabled.
struct Reading {
    const char* name;
    const char* file;
    const char* line;
    // False for a line the firmware skips, such as a comment; path, enabled and home_menu are then
    // not compared.
    bool entry;
    const char* path;
    bool enabled;
    // False for a comma line with another runlevel: "game, ms0:/a.prx, on" is enabled, but not for
    // the home menu.
    bool home_menu;
};

// What the firmware reads from one line.
const Reading readings[] = {
    {"flag_enabled", "vsh.txt", "ms0:/seplugins/a.prx 1", true, "ms0:/seplugins/a.prx", true, true},
    {"flag_tab_and_trailing_blanks", "vsh.txt", "ms0:/a.prx\t1 \t", true, "ms0:/a.prx", true, true},
    {"flag_zero", "vsh.txt", "ms0:/a.prx 0", true, "ms0:/a.prx", false, true},
    {"flag_on_is_not_1", "vsh.txt", "ms0:/a.prx on", true, "ms0:/a.prx", false, true},
    {"flag_no_blank_is_skipped", "vsh.txt", "ms0:/a.prx", false, "", false, true},
    {"flag_leading_blank_empty_path", "vsh.txt", " ms0:/a.prx 1", true, "", true, true},
    {"flag_commas_are_path", "vsh.txt", "vsh, ms0:/a.prx, on", true, "vsh,", false, true},
    {"fields_on", "plugins.txt", "vsh, ms0:/a.prx, on", true, "ms0:/a.prx", true, true},
    {"fields_case_and_1", "plugins.txt", "VSH,ms0:/a.prx,1", true, "ms0:/a.prx", true, true},
    {"fields_words", "plugins.txt", "xmb, ms0:/a.prx, Enabled", true, "ms0:/a.prx", true, true},
    {"fields_yes_is_off", "plugins.txt", "vsh, ms0:/a.prx, yes", true, "ms0:/a.prx", false, true},
    {"fields_trailing_comment", "plugins.txt", "vsh, ms0:/a.prx, on // mine", true, "ms0:/a.prx",
     true, true},
    {"fields_game_runlevel", "plugins.txt", "game, ms0:/a.prx, on", true, "ms0:/a.prx", true,
     false},
    {"fields_too_few", "plugins.txt", "ms0:/a.prx 1", false, "", false, true},
    {"fields_comment", "plugins.txt", "# vsh, ms0:/a.prx, on", false, "", false, true},
};

class FirmwareReading : public testing::TestWithParam<Reading> {};

TEST_P(FirmwareReading, OneLine) {
    const Reading& r = GetParam();
    PluginList list;
    ListForm form;
    // The form comes from the file's name alone, so rows can use only names that settle it, such
    // as vsh.txt and plugins.txt.
    ASSERT_TRUE(form_from_name(r.file, form));
    std::string error;
    ASSERT_TRUE(parse_list(r.line, form, list, error));
    // A skipped line is still kept in the list, so the count is 1 for those rows too; this is what
    // lets an edit give back comments unchanged.
    ASSERT_EQ(list.lines.size(), 1u);
    const ListLine& l = list.lines[0];
    EXPECT_EQ(l.entry, r.entry);
    if (r.entry) {
        EXPECT_EQ(l.path, r.path);
        EXPECT_EQ(l.enabled, r.enabled);
        EXPECT_EQ(l.home_menu, r.home_menu);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, FirmwareReading, testing::ValuesIn(readings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FirmwareReading, ByteOrderMarkStaysInTheFirstLinesPath) {
    PluginList list = parsed(bom + "ms0:/seplugins/dayplate.prx 1\r\n", "vsh.txt");
    EXPECT_TRUE(list.bom);
    // The mark is noted in bom and also left in front of the path. The path therefore does not
    // match the plugin's, and the list does not load it although the line ends in 1.
    EXPECT_EQ(list.lines[0].path, bom + "ms0:/seplugins/dayplate.prx");
    EXPECT_FALSE(loads_module(list));
}

TEST(FirmwareReading, CommaFormKeepsTheLastLineForAPath) {
    // Both lines name the same file, as case is ignored, so the later "off" wins over the earlier
    // "on". The second check has them the other way round.
    EXPECT_FALSE(loads_module(parsed("vsh, ms0:/seplugins/dayplate.prx, on\n"
                                     "vsh, ms0:/SEPLUGINS/DAYPLATE.PRX, off\n",
                                     "plugins.txt")));
    EXPECT_TRUE(loads_module(parsed("vsh, ms0:/seplugins/dayplate.prx, off\n"
                                    "vsh, ms0:/seplugins/dayplate.prx, on\n",
                                    "plugins.txt")));
}

// A whole list file before and after an edit, compared byte for byte, so blanks, line endings and
// a byte-order mark count as well.
struct Edit {
    const char* name;
    const char* file;
    std::string before;
    std::string after;
};

// install_edit: before -> after; a second install must change nothing.
const Edit installs[] = {
    {"new_flag_list", "vsh.txt", "", "ms0:/seplugins/dayplate.prx 1\r\n"},
    {"new_fields_list", "plugins.txt", "", "vsh, ms0:/seplugins/dayplate.prx, on\r\n"},
    {"users_flag_list", "vsh.txt",
     bom + "ms0:/seplugins/cwcheat.prx 1\r\n#ms0:/seplugins/dayplate.prx 1\r\n"
           "ms0:/seplugins/other.prx 0\r\nms0:/seplugins/last.prx 1",
     bom + "ms0:/seplugins/cwcheat.prx 1\r\n#ms0:/seplugins/dayplate.prx 1\r\n"
           "ms0:/seplugins/other.prx 0\r\nms0:/seplugins/last.prx 1\r\n"
           "ms0:/seplugins/dayplate.prx 1\r\n"},
    {"users_fields_list", "plugins.txt",
     bom + "vsh, ms0:/SEPLUGINS/cxmb.prx, on\r\n// game plugins\r\ngame, ms0:/seplugins/cheat.prx, "
           "on\r\nvsh, ms0:/seplugins/dayplate.prx, off # mine",
     bom + "vsh, ms0:/SEPLUGINS/cxmb.prx, on\r\n// game plugins\r\ngame, ms0:/seplugins/cheat.prx, "
           "on\r\nvsh, ms0:/seplugins/dayplate.prx, on # mine"},
    {"only_a_bom_gets_its_own_line", "vsh.txt", bom, bom + "\r\nms0:/seplugins/dayplate.prx 1\r\n"},
    {"lf_endings_followed", "vsh.txt", "ms0:/a.prx 1\nms0:/b.prx 1",
     "ms0:/a.prx 1\nms0:/b.prx 1\nms0:/seplugins/dayplate.prx 1\n"},
    {"cr_endings_followed", "vsh.txt", "ms0:/a.prx 1\r",
     "ms0:/a.prx 1\rms0:/seplugins/dayplate.prx 1\r"},
    {"disabled_line_enabled_in_place", "vsh.txt", "a\nms0:/seplugins/dayplate.prx\t0  \nb\n",
     "a\nms0:/seplugins/dayplate.prx\t1  \nb\n"},
    {"path_and_blanks_only_gets_a_flag", "vsh.txt", "ms0:/seplugins/dayplate.prx  \n",
     "ms0:/seplugins/dayplate.prx 1 \n"},
    {"other_case_is_the_same_file", "vsh.txt", "ms0:/SEPLUGINS/DayPlate.prx 0\n",
     "ms0:/SEPLUGINS/DayPlate.prx 1\n"},
    {"second_enabled_line_disabled", "vsh.txt",
     "ms0:/seplugins/dayplate.prx 1\nms0:/seplugins/dayplate.prx 1\n",
     "ms0:/seplugins/dayplate.prx 1\nms0:/seplugins/dayplate.prx 0\n"},
    {"fields_last_line_kept", "plugins.txt",
     "vsh, ms0:/seplugins/dayplate.prx, on\nvsh, ms0:/seplugins/dayplate.prx, off\n",
     "vsh, ms0:/seplugins/dayplate.prx, off\nvsh, ms0:/seplugins/dayplate.prx, on\n"},
    {"other_dayplate_module_disabled", "vsh.txt", "ms0:/seplugins/dayplate-kanji.prx 1\n",
     "ms0:/seplugins/dayplate-kanji.prx 0\nms0:/seplugins/dayplate.prx 1\n"},
    {"game_line_left_alone", "plugins.txt", "game, ms0:/seplugins/dayplate.prx, on\n",
     "game, ms0:/seplugins/dayplate.prx, on\nvsh, ms0:/seplugins/dayplate.prx, on\n"},
    {"internal_storage_device_followed", "vsh.txt", "ef0:/seplugins/a.prx 1\n",
     "ef0:/seplugins/a.prx 1\nef0:/seplugins/dayplate.prx 1\n"},
    {"bom_glued_line_is_not_read", "vsh.txt", bom + "ms0:/seplugins/dayplate.prx 1\n",
     bom + "ms0:/seplugins/dayplate.prx 0\nms0:/seplugins/dayplate.prx 1\n"},
};

// The rows show how little may change. In "a\nms0:/seplugins/dayplate.prx\t0  \nb\n" only the 0
// becomes 1, and the tab and the trailing blanks stay. A new line takes over the line ending and
// the device of the list it joins. When the plugin is listed twice, the flag form keeps the first
// line enabled and the comma form the last, because there the last line for a path decides.
class InstallEdit : public testing::TestWithParam<Edit> {};

// Each row must need a change, since an empty list of changes after the first edit fails. The
// result is then parsed anew, must load the plugin, and must pass through a second edit unaltered.
TEST_P(InstallEdit, EditsOnlyThePluginsLineAndIsIdempotent) {
    const Edit& e = GetParam();
    std::vector<ListChange> changes;
    const std::string once = install_edit(parsed(e.before, e.file), changes);
    EXPECT_EQ(once, e.after);
    EXPECT_FALSE(changes.empty());
    PluginList after = parsed(once, e.file);
    EXPECT_TRUE(loads_module(after));
    // The vector still holds the changes of the first edit, which would hide whether the second
    // one made any.
    changes.clear();
    EXPECT_EQ(install_edit(after, changes), once);
    EXPECT_TRUE(changes.empty());
}

INSTANTIATE_TEST_SUITE_P(Lists, InstallEdit, testing::ValuesIn(installs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UninstallEdit, DisablesOrRemovesEveryPluginLineAndNothingElse) {
    const std::string list =
        bom + "ms0:/seplugins/a.prx 1\r\nms0:/seplugins/dayplate.prx 1\r\n"
              "# ms0:/seplugins/dayplate.prx 1\r\nms0:/seplugins/dayplate-kanji.prx 1";
    std::vector<ListChange> changes;
    // With false the two flags become 0 and all else stays, including the missing line ending at
    // the end.
    EXPECT_EQ(uninstall_edit(parsed(list, "vsh.txt"), false, changes),
              bom + "ms0:/seplugins/a.prx 1\r\nms0:/seplugins/dayplate.prx 0\r\n"
                    "# ms0:/seplugins/dayplate.prx 1\r\nms0:/seplugins/dayplate-kanji.prx 0");
    ASSERT_EQ(changes.size(), 2u);
    // Lines are counted from 1, and the byte-order mark does not count as a line.
    EXPECT_EQ(changes[0].line, 2);
    EXPECT_EQ(changes[0].what, "disabled");
    changes.clear();
    EXPECT_EQ(uninstall_edit(parsed(list, "vsh.txt"), true, changes),
              bom + "ms0:/seplugins/a.prx 1\r\n# ms0:/seplugins/dayplate.prx 1\r\n");
    EXPECT_EQ(changes.size(), 2u);
    changes.clear();
    // The mark stays on a line of its own, or it would join the next line.
    EXPECT_EQ(
        uninstall_edit(parsed(bom + "ms0:/seplugins/dayplate.prx 1\r\nms0:/a.prx 1\r\n", "vsh.txt"),
                       true, changes),
        bom + "\r\nms0:/a.prx 1\r\n");
    changes.clear();
    // Only the word between the comma and the user's remark is replaced, "on" by "off"; the blank
    // and "; mine" behind it stay.
    const std::string fields = "vsh, ms0:/seplugins/dayplate.prx, on ; mine\n";
    EXPECT_EQ(uninstall_edit(parsed(fields, "plugins.txt"), false, changes),
              "vsh, ms0:/seplugins/dayplate.prx, off ; mine\n");
}

TEST(ParseList, RefusesWhatIsNotATextList) {
    // The explicit lengths keep the NUL bytes in the text: 14 is the 13 characters up to the
    // newline and one NUL. The long row is one byte over the limit. The two mine.txt rows have a
    // name that does not settle the form, and content that does not either: one is empty, the
    // other mixes both forms.
    const std::pair<const char*, std::string> bad[] = {
        {"vsh.txt", std::string("\xFF\xFE"
                                "m\0s\0",
                                6)},
        {"vsh.txt", std::string("ms0:/a.prx 1\n\0", 14)},
        {"vsh.txt", std::string(list_file_limit + 1, 'a')},
        {"mine.txt", ""},
        {"mine.txt", "ms0:/a.prx 1\nvsh, ms0:/b.prx, on\n"},
    };
    for (const auto& [name, bytes] : bad) {
        PluginList list;
        std::string error;
        EXPECT_FALSE(parse_list_file(bytes, name, list, error)) << name << " " << bytes.size();
        // A refusal must come with a reason for the user.
        EXPECT_FALSE(error.empty());
    }
    // Here the name settles the form, whatever its case. The next two checks use one name,
    // ark.txt, and get a different form each time, so there the content decides.
    EXPECT_EQ(parsed("vsh, ms0:/b.prx, on\n", "PLUGINS.TXT").form, ListForm::comma_fields);
    EXPECT_EQ(parsed("vsh, ms0:/b.prx, on\n", "ark.txt").form, ListForm::comma_fields);
    EXPECT_EQ(parsed("ms0:/b.prx 1\n", "ark.txt").form, ListForm::path_flag);
}

} // namespace
