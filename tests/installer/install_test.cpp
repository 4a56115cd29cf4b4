// install and uninstall on small sticks: what ends up on the stick, what a second run does, and
// that bad input or a write that fails leaves every byte of the stick as it was.
#include <gtest/gtest.h>

#include <ctime>
#include <unistd.h>

#include "tests/english_left.h"
#include "tests/installer/stick_fixture.h"
#include "tools/companion/checker/rules.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/installer/install.h"
#include "tools/companion/stickfs/fault_hook.h"

namespace {

using namespace installer;
using namespace stick_fixture;

const std::string bom = "\xEF\xBB\xBF";
const std::string users_list = bom +
                               "ms0:/seplugins/cwcheat.prx 1\r\n#ms0:/seplugins/dayplate.prx 1\r\n"
                               "ms0:/seplugins/other.prx 0\r\nms0:/seplugins/last.prx 1";

InstallOptions options_for(const Sticks& s) {
    return {s.stick, std::nullopt, s.module, s.example, std::nullopt};
}

std::string joined(const Outcome& o) {
    std::string all;
    for (const std::string& line : o.said)
        all += line + "\n";
    return all + o.error;
}

TEST(Install, CopiesTheModuleMakesTheDataFolderAndEnablesTheLine) {
    Sticks s;
    write(s.stick / "seplugins/vsh.txt", users_list);
    Outcome o = install(options_for(s));
    ASSERT_EQ(o.status, 0) << o.error;
    EXPECT_EQ(read(s.stick / "seplugins/dayplate.prx"), tiny_module());
    EXPECT_EQ(read(s.stick / "seplugins/dayplate/dayplate.ini"), "TEXT_COLOR1=FF00FFFF\n");
    EXPECT_EQ(read(s.stick / "seplugins/dayplate/msg_cd.txt"), "[12/25]Christmas\n");
    EXPECT_EQ(read(s.stick / "seplugins/vsh.txt"),
              users_list + "\r\nms0:/seplugins/dayplate.prx 1\r\n");
    EXPECT_EQ(read(s.stick / "seplugins/vsh.txt.dayplate.bak"), users_list);
    EXPECT_NE(joined(o).find((s.stick / "seplugins/vsh.txt").string() +
                             ":5: added ms0:/seplugins/dayplate.prx"),
              std::string::npos)
        << joined(o);

    const std::string before = snapshot(s.stick);
    o = install(options_for(s));
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(snapshot(s.stick), before);
    EXPECT_NE(joined(o).find("nothing to do"), std::string::npos) << joined(o);
}

TEST(Install, KeepsTheUsersDataFolderAndFindsNamesInAnyCase) {
    Sticks s;
    fs::remove(s.stick / "seplugins");
    write(s.stick / "SEPLUGINS/PLUGINS.TXT", "vsh, ms0:/SEPLUGINS/cxmb.prx, on\n");
    write(s.stick / "SEPLUGINS/DAYPLATE/msg01.txt", "[01]\n*mine\n");
    Outcome o = install(options_for(s));
    ASSERT_EQ(o.status, 0) << o.error;
    EXPECT_EQ(read(s.stick / "SEPLUGINS/PLUGINS.TXT"),
              "vsh, ms0:/SEPLUGINS/cxmb.prx, on\nvsh, ms0:/seplugins/dayplate.prx, on\n");
    EXPECT_EQ(read(s.stick / "SEPLUGINS/DAYPLATE/msg01.txt"), "[01]\n*mine\n");
    EXPECT_FALSE(fs::exists(s.stick / "SEPLUGINS/DAYPLATE/dayplate.ini"));
    EXPECT_TRUE(fs::exists(s.stick / "SEPLUGINS/dayplate.prx"));
    EXPECT_FALSE(fs::exists(s.stick / "seplugins"));
}

// The console ignores case in the device as in the names on the stick: a line in capitals is the
// plugin's line, enabled where it stands, and no second line is added.
TEST(Install, ALineWithTheDeviceInCapitalsIsThePluginsLine) {
    struct Case {
        const char* list_name;
        std::string before, after;
    };
    const Case cases[] = {
        {"vsh.txt", "MS0:/seplugins/dayplate.prx 0\r\n", "MS0:/seplugins/dayplate.prx 1\r\n"},
        {"plugins.txt", "vsh, MS0:/SEPLUGINS/DayPlate.prx, off\n",
         "vsh, MS0:/SEPLUGINS/DayPlate.prx, on\n"},
        {"vsh.txt", "EF0:/seplugins/dayplate.prx 1\n", "EF0:/seplugins/dayplate.prx 1\n"},
    };
    for (const Case& c : cases) {
        Sticks s;
        write(s.stick / "seplugins" / c.list_name, c.before);
        Outcome o = install(options_for(s));
        ASSERT_EQ(o.status, 0) << o.error;
        EXPECT_EQ(read(s.stick / "seplugins" / c.list_name), c.after) << c.before;
        EXPECT_EQ(joined(o).find("added"), std::string::npos) << joined(o);
    }
}

TEST(Install, ListOptionOnAFreshStickCreatesTheListAndFolder) {
    Sticks s;
    fs::remove(s.stick / "seplugins");
    InstallOptions o = options_for(s);
    o.list = "seplugins/vsh.txt";
    ASSERT_EQ(install(o).status, 0);
    EXPECT_EQ(read(s.stick / "seplugins/vsh.txt"), "ms0:/seplugins/dayplate.prx 1\r\n");
    EXPECT_FALSE(fs::exists(s.stick / "seplugins/vsh.txt.dayplate.bak"));
    // The same file, named in another case, as the stick's file system finds it.
    o.list = "SEPLUGINS/VSH.TXT";
    const std::string before = snapshot(s.stick);
    ASSERT_EQ(install(o).status, 0);
    EXPECT_EQ(snapshot(s.stick), before);
}

TEST(Install, BadInputIsRefusedWithNothingChanged) {
    struct Case {
        const char* name;
        void (*set_up)(Sticks&, InstallOptions&);
        const char* says;
        const char* rule; // printed at the end of the refusal's line
    };
    const Case cases[] = {
        {"no such folder", [](Sticks& s, InstallOptions& o) { o.stick = s.stick / "nope"; },
         "no such memory-stick folder", "not-a-stick"},
        {"a file", [](Sticks& s, InstallOptions& o) { o.stick = s.module; },
         "a file, not a memory-stick folder", "not-a-stick"},
        {"not a stick", [](Sticks& s, InstallOptions& o) { o.stick = s.stick / "PSP"; },
         "not a memory stick", "not-a-stick"},
        {"the plugin folder",
         [](Sticks& s, InstallOptions& o) {
             write(s.stick / "seplugins/vsh.txt", "");
             o.stick = s.stick / "seplugins";
         },
         "this is the plugin folder", "not-a-stick"},
        {"no list", [](Sticks&, InstallOptions&) {}, "no plugin list", "no-plugin-list"},
        {"both lists",
         [](Sticks& s, InstallOptions&) {
             write(s.stick / "seplugins/vsh.txt", "");
             write(s.stick / "seplugins/plugins.txt", "");
         },
         "give the one your firmware reads with --list", "two-plugin-lists"},
        {"utf-16 list",
         [](Sticks& s, InstallOptions&) {
             write(s.stick / "seplugins/vsh.txt", std::string("\xFF\xFEm\0s\0", 6));
         },
         "UTF-16", "list-unreadable"},
        {"list off the stick",
         [](Sticks& s, InstallOptions& o) { o.list = s.temp.path() / "vsh.txt"; },
         "--list must name a file on the memory stick", "list-option"},
        {"list climbing out", [](Sticks&, InstallOptions& o) { o.list = "../vsh.txt"; },
         "--list must name a file on the memory stick", "list-option"},
        {"no module",
         [](Sticks& s, InstallOptions& o) {
             write(s.stick / "seplugins/vsh.txt", "");
             o.module = s.temp.path() / "none.prx";
         },
         "cannot read the module", "module-unreadable"},
        {"not a module",
         [](Sticks& s, InstallOptions&) {
             write(s.stick / "seplugins/vsh.txt", "");
             write(s.module, "<html>404</html>");
         },
         "not a module to install: not an ELF file", "not-a-module"},
        {"a section outside the file",
         [](Sticks& s, InstallOptions&) {
             write(s.stick / "seplugins/vsh.txt", "");
             // Two section headers at the end: the empty one, and one pointing past the file.
             std::string m = tiny_module();
             put_word(m, 32, static_cast<std::uint32_t>(m.size()));
             put_half(m, 48, 2);
             m += std::string(80, '\0');
             put_word(m, m.size() - 40 + 4, 1);          // PROGBITS
             put_word(m, m.size() - 40 + 16, 0xFFFF0000); // offset
             put_word(m, m.size() - 40 + 20, 16);         // size
             write(s.module, m);
         },
         "not a module to install: section 1 lies outside the file", "not-a-module"},
        {"another module",
         [](Sticks& s, InstallOptions&) {
             write(s.stick / "seplugins/vsh.txt", "");
             write(s.module, tiny_module("cxmb"));
         },
         "the module \"cxmb\", not dayplate", "not-a-module"},
        {"a file where the plugin folder goes",
         [](Sticks& s, InstallOptions& o) {
             fs::remove_all(s.stick / "seplugins");
             write(s.stick / "SEPLUGINS", "");
             o.list = "vsh.txt";
         },
         "a file where the plugin folder should be", "in-the-way"},
        {"a folder of a list's name",
         [](Sticks& s, InstallOptions&) { fs::create_directories(s.stick / "seplugins/vsh.txt"); },
         "a folder, not a plugin list", "list-is-folder"},
        {"no example",
         [](Sticks& s, InstallOptions& o) {
             write(s.stick / "seplugins/vsh.txt", "");
             o.example = s.temp.path() / "none";
         },
         "no example data folder here", "example-unreadable"},
    };
    for (const Case& c : cases) {
        Sticks s;
        InstallOptions o = options_for(s);
        c.set_up(s, o);
        const std::string before = snapshot(s.temp.path());
        Outcome out = install(o);
        EXPECT_EQ(out.status, 2) << c.name;
        EXPECT_NE(out.error.find(c.says), std::string::npos) << c.name << ": " << out.error;
        EXPECT_EQ(out.rule, c.rule) << c.name;
        EXPECT_NE(checker::find_rule(out.rule), nullptr) << c.name;
        EXPECT_EQ(snapshot(s.temp.path()), before) << c.name;
        // In Japanese: the same file named first, severity word and rule, then Japanese.
        i18n::set_language(i18n::Language::japanese);
        Outcome ja = install(o);
        i18n::set_language(i18n::Language::english);
        EXPECT_EQ(ja.status, 2) << c.name;
        EXPECT_EQ(ja.rule, out.rule) << c.name;
        const std::string place = out.error.substr(0, out.error.find(": error: ") + 9);
        EXPECT_EQ(ja.error.substr(0, place.size()), place) << c.name;
        EXPECT_NE(ja.error, out.error) << c.name;
        EXPECT_EQ(english_left(ja.error), "") << c.name << ": " << ja.error;
        EXPECT_EQ(snapshot(s.temp.path()), before) << c.name;
    }
}

// What install and uninstall say, line by line in both languages: each line names the same file
// (or none) first, and the Japanese has no English sentence left.
TEST(Install, SaysWhatItDidInJapaneseAsInEnglish) {
    struct Case {
        const char* name;
        void (*set_up)(Sticks&);
        Outcome (*run)(const Sticks&);
        const char* japanese_says = ""; // where the words matter beyond being Japanese
    };
    auto installs = [](const Sticks& s) { return install(options_for(s)); };
    const Case cases[] = {
        {"a first install", [](Sticks& s) { write(s.stick / "seplugins/vsh.txt", users_list); },
         installs},
        {"an upgrade over a near line and a stopped install",
         [](Sticks& s) {
             write(s.stick / "seplugins/vsh.txt", "ms0:/seplugins/dayplte.prx 1\n");
             write(s.stick / "seplugins/dayplate.prx", "old build");
             write(s.stick / "seplugins/dayplate/dayplate.ini", "TEXT_COLOR1=FF00");
         },
         installs},
        {"the kanji edition over the user's folder",
         [](Sticks& s) {
             write(s.stick / "seplugins/vsh.txt", "ms0:/seplugins/dayplate.prx 1\n");
             write(s.stick / "seplugins/dayplate/msg01.txt", "[01]\n*mine\n");
             write(s.stick / "seplugins/dayplate/glyphs.fnt", "old glyphs");
         },
         [](const Sticks& s) {
             InstallOptions o = options_for(s);
             o.glyph_file = "glyphs";
             return install(o);
         }},
        {"nothing to do",
         [](Sticks& s) {
             write(s.stick / "seplugins/vsh.txt", "ms0:/seplugins/dayplate.prx 1\n");
             write(s.stick / "seplugins/dayplate.prx", tiny_module());
             write(s.stick / "seplugins/dayplate/dayplate.ini", "mine");
         },
         installs},
        {"settling what a stopped run left",
         [](Sticks& s) {
             write(s.stick / "seplugins/vsh.txt", users_list);
             write(s.stick / "seplugins/.vsh.txt.dayplate-tmp-new-1-1-abcdefgh", "cut");
             write(s.stick / "dayplate.journal",
                   "dayplate change 1\nfile\tseplugins/vsh.txt\t"
                   "seplugins/.vsh.txt.dayplate-tmp-new-1-1-abcdefgh\t\n");
         },
         installs},
        {"a stick another run holds",
         [](Sticks& s) {
             write(s.stick / "dayplate.lock", "dayplate lock\npid " + std::to_string(::getpid()) + "\n");
         },
         installs},
        {"a stick the page holds",
         [](Sticks& s) {
             write(s.stick / "dayplate.lock",
                   "dayplate lock\npage 4fz9q2\ntime " + std::to_string(std::time(nullptr)) + "\n");
         },
         installs},
        {"a journal of another program",
         [](Sticks& s) { write(s.stick / "dayplate.journal", "change list\n"); }, installs},
        {"a full stick",
         [](Sticks& s) {
             write(s.stick / "seplugins/vsh.txt", users_list);
             stickfs::fail_call(stickfs::Step::write, 1);
         },
         installs, "メモリースティックがいっぱい (デバイスに空きがない): 変更で "},
        {"uninstall",
         [](Sticks& s) { write(s.stick / "seplugins/vsh.txt", "ms0:/seplugins/dayplate.prx 1\n"); },
         [](const Sticks& s) { return uninstall({s.stick, std::nullopt, false}); }},
        {"uninstall --remove from both lists",
         [](Sticks& s) {
             write(s.stick / "seplugins/vsh.txt", "ms0:/seplugins/dayplate.prx 1\n");
             write(s.stick / "seplugins/plugins.txt", "vsh, ms0:/seplugins/dayplate.prx, on\n");
         },
         [](const Sticks& s) { return uninstall({s.stick, std::nullopt, true}); }},
        {"uninstall with nothing to do", [](Sticks&) {},
         [](const Sticks& s) { return uninstall({s.stick, std::nullopt, false}); }},
    };
    auto lines = [](const Outcome& o) {
        std::vector<std::string> all = o.said;
        if (!o.error.empty())
            all.push_back(o.error);
        return all;
    };
    // The file a line names, up to the first ": " after it (a line may name none).
    auto place = [](const std::string& line) {
        return line.starts_with("TEMP") ? line.substr(0, line.find(": ")) : std::string();
    };
    for (const Case& c : cases) {
        std::vector<std::string> said[2];
        int status[2];
        for (int japanese = 0; japanese < 2; ++japanese) {
            Sticks s;
            c.set_up(s);
            i18n::set_language(japanese ? i18n::Language::japanese : i18n::Language::english);
            const Outcome o = c.run(s);
            i18n::set_language(i18n::Language::english);
            stickfs::lift_faults();
            status[japanese] = o.status;
            for (const std::string& line : lines(o)) {
                // Each run has its own temporary folder: the lines name the same files in it.
                std::string same = line;
                for (std::size_t at; (at = same.find(s.temp.path().string())) != std::string::npos;)
                    same.replace(at, s.temp.path().string().size(), "TEMP");
                said[japanese].push_back(same);
            }
        }
        EXPECT_EQ(status[1], status[0]) << c.name;
        ASSERT_EQ(said[1].size(), said[0].size()) << c.name;
        if (*c.japanese_says) {
            EXPECT_NE(said[1].back().find(c.japanese_says), std::string::npos) << said[1].back();
        }
        for (std::size_t i = 0; i < said[0].size(); ++i) {
            const std::string& en = said[0][i];
            const std::string& ja = said[1][i];
            EXPECT_EQ(place(ja), place(en)) << c.name << ": " << en;
            EXPECT_NE(ja, en) << c.name;
            EXPECT_EQ(english_left(ja), "") << c.name << ": " << ja;
        }
    }
}

// A stick that takes the first n steps of a change and refuses the next one, as a read-only or
// full stick does (the tests run as root, for whom a read-only folder is writable).
bool fails_after(std::uint64_t allowed) {
    stickfs::fail_call(stickfs::Step::any, allowed + 1);
    return true;
}

bool a_step_failed(std::uint64_t allowed) {
    const bool failed = stickfs::calls_made(stickfs::Step::any) > allowed;
    stickfs::lift_faults();
    return failed;
}

TEST(Install, AFailedWriteAtAnyStepLeavesTheStickAsItWas) {
    for (bool upgrade : {false, true}) {
        for (std::uint64_t allowed = 0;; ++allowed) {
            Sticks s;
            write(s.stick / "seplugins/vsh.txt", users_list);
            if (upgrade) {
                write(s.stick / "seplugins/dayplate.prx", "old build");
                write(s.stick / "seplugins/vsh.txt.dayplate.bak", "older list");
            }
            const std::string before = snapshot(s.stick);
            fails_after(allowed);
            Outcome o = install(options_for(s));
            // Past the last replacement a failing step (the journal's removal flushed) no
            // longer undoes anything: the install is done.
            if (!a_step_failed(allowed) || o.status == 0) {
                EXPECT_EQ(o.status, 0);
                EXPECT_GT(allowed, 3);
                break;
            }
            EXPECT_EQ(o.status, 1) << allowed; // a write failed, as import and holidays say
            EXPECT_NE(o.error.find("No space left on device"), std::string::npos) << o.error;
            EXPECT_NE(o.error.find("; nothing was changed"), std::string::npos) << o.error;
            EXPECT_EQ(o.rule, "write-failed");
            EXPECT_EQ(snapshot(s.stick), before) << "failing after " << allowed << " steps";
        }
    }
}

// The kanji edition's install: the glyph file goes into the data folder with the module, into
// a new folder or beside the user's own files, replaced when it differs, and all of it or
// nothing at every failing step.
TEST(Install, TheKanjiEditionsGlyphFileGoesWithTheModule) {
    const std::string glyphs = "dpglyphs, as install is given it";
    for (bool users_folder : {false, true}) {
        Sticks s;
        write(s.stick / "seplugins/vsh.txt", users_list);
        if (users_folder)
            write(s.stick / "seplugins/DAYPLATE/msg01.txt", "[01]\n*mine\n");
        const fs::path data = s.stick / "seplugins" / (users_folder ? "DAYPLATE" : "dayplate");
        InstallOptions o = options_for(s);
        o.glyph_file = glyphs;
        Outcome out = install(o);
        ASSERT_EQ(out.status, 0) << out.error;
        EXPECT_EQ(read(data / "glyphs.fnt"), glyphs);
        EXPECT_EQ(fs::exists(data / "msg01.txt"), users_folder);
        const std::string installed = snapshot(s.stick);
        EXPECT_NE(joined(install(o)).find("nothing to do"), std::string::npos);
        EXPECT_EQ(snapshot(s.stick), installed);

        // Another build's glyphs are replaced, and a failing step leaves the old ones.
        o.glyph_file = glyphs + " anew";
        for (std::uint64_t allowed = 0;; ++allowed) {
            fails_after(allowed);
            out = install(o);
            if (!a_step_failed(allowed) || out.status == 0)
                break;
            EXPECT_EQ(snapshot(s.stick), installed) << "failing after " << allowed << " steps";
        }
        EXPECT_EQ(out.status, 0) << out.error;
        EXPECT_EQ(read(data / "glyphs.fnt"), glyphs + " anew");
        EXPECT_NE(joined(out).find("replaced with the kanji edition's glyphs"), std::string::npos)
            << joined(out);
    }
}

// A mistyped line of the plugin's is disabled beside the line install adds, and said why; a
// list of another plugin whose name is not near stays as it is.
TEST(Install, DisablesANearLineAndSaysWhy) {
    Sticks s;
    write(s.stick / "seplugins/vsh.txt",
          "ms0:/seplugins/dayplte.prx 1\nms0:/seplugins/daylight.prx 1\n");
    const Outcome o = install(options_for(s));
    ASSERT_EQ(o.status, 0) << o.error;
    EXPECT_EQ(read(s.stick / "seplugins/vsh.txt"),
              "ms0:/seplugins/dayplte.prx 0\nms0:/seplugins/daylight.prx 1\n"
              "ms0:/seplugins/dayplate.prx 1\n");
    EXPECT_NE(joined(o).find("vsh.txt:1: disabled ms0:/seplugins/dayplte.prx (dayplte.prx is "
                             "within two letters of dayplate.prx"),
              std::string::npos)
        << joined(o);
    EXPECT_NE(joined(o).find("vsh.txt:3: added ms0:/seplugins/dayplate.prx"), std::string::npos);
}

TEST(Uninstall, AFolderWhereTheListGoesIsNamed) {
    Sticks s;
    fs::create_directories(s.stick / "seplugins/vsh.txt");
    const std::string before = snapshot(s.stick);
    for (Outcome o : {uninstall({s.stick, std::nullopt, false}), install(options_for(s))}) {
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.error.find("seplugins/vsh.txt: error: a folder, not a plugin list"),
                  std::string::npos)
            << joined(o);
        EXPECT_EQ(snapshot(s.stick), before);
    }
}

TEST(Uninstall, DisablesOrRemovesTheLineAndKeepsTheFiles) {
    Sticks s;
    write(s.stick / "seplugins/vsh.txt", users_list);
    ASSERT_EQ(install(options_for(s)).status, 0);
    Outcome o = uninstall({s.stick, std::nullopt, false});
    ASSERT_EQ(o.status, 0) << o.error;
    EXPECT_EQ(read(s.stick / "seplugins/vsh.txt"),
              users_list + "\r\nms0:/seplugins/dayplate.prx 0\r\n");
    EXPECT_NE(joined(o).find("vsh.txt:5: disabled ms0:/seplugins/dayplate.prx"), std::string::npos);
    EXPECT_TRUE(fs::exists(s.stick / "seplugins/dayplate/dayplate.ini"));
    EXPECT_TRUE(fs::exists(s.stick / "seplugins/dayplate.prx"));

    const std::string before = snapshot(s.stick);
    o = uninstall({s.stick, std::nullopt, false});
    EXPECT_NE(joined(o).find("nothing to do"), std::string::npos);
    EXPECT_EQ(snapshot(s.stick), before);

    o = uninstall({s.stick, std::nullopt, true});
    EXPECT_EQ(read(s.stick / "seplugins/vsh.txt"), users_list + "\r\n");
    EXPECT_NE(joined(o).find("vsh.txt:5: removed"), std::string::npos);
}

TEST(Uninstall, RefusesAnUnparsableListAndAFailedWrite) {
    Sticks s;
    write(s.stick / "seplugins/plugins.txt",
          std::string("vsh, ms0:/seplugins/dayplate.prx, on\n\0", 39));
    std::string before = snapshot(s.stick);
    Outcome o = uninstall({s.stick, std::nullopt, false});
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.error.find("NUL bytes"), std::string::npos) << o.error;
    EXPECT_EQ(snapshot(s.stick), before);

    write(s.stick / "seplugins/plugins.txt", "vsh, ms0:/seplugins/dayplate.prx, on\n");
    before = snapshot(s.stick);
    for (std::uint64_t allowed = 0; allowed < 4; ++allowed) {
        fails_after(allowed);
        EXPECT_EQ(uninstall({s.stick, std::nullopt, false}).status, 1);
        EXPECT_TRUE(a_step_failed(allowed));
        EXPECT_EQ(snapshot(s.stick), before) << allowed;
    }
}

} // namespace
