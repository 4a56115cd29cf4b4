// doctor on small sticks: each reason the overlay would not appear, as the finding a user reads,
// and the exit status check uses (0 nothing or notes, 1 warnings, 2 cannot read); and each in
// Japanese, at the same place with the same severity word and rule.
#include <gtest/gtest.h>

#include <ctime>
#include <unistd.h>

#include "tests/english_left.h"
#include "tests/installer/stick_fixture.h"
#include "tools/companion/checker/finding.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/installer/doctor.h"

namespace {

using namespace stick_fixture;

const std::string bom = "\xEF\xBB\xBF";
const std::string good_line = "ms0:/seplugins/dayplate.prx 1\r\n";

// A stick with the module and a clean data folder, and the list file given.
struct Installed : Sticks {
    Installed(const std::string& list_name, const std::string& list) {
        write(stick / "seplugins/dayplate.prx", tiny_module());
        write(stick / "seplugins/dayplate/dayplate.ini", "TEXT_COLOR1=FF00FFFF\n");
        if (!list_name.empty())
            write(stick / "seplugins" / list_name, list);
    }

    std::vector<checker::Finding> report(int& status) const {
        checker::CheckReport report;
        std::string stick_error;
        EXPECT_TRUE(installer::doctor(stick, std::nullopt, {}, report, stick_error)) << stick_error;
        status = checker::exit_status(report);
        return report.findings;
    }

    std::string findings(int& status) const {
        std::string all;
        for (const checker::Finding& f : report(status))
            all += checker::format_finding(f) + "\n";
        return all;
    }
};

TEST(Doctor, AnInstalledStickIsClean) {
    Installed s("vsh.txt", bom + "ms0:/seplugins/a.prx 1\r\n" + good_line);
    int status = -1;
    const std::string out = s.findings(status);
    EXPECT_EQ(out.find("warning"), std::string::npos) << out;
    EXPECT_EQ(status, 0);
}

struct Case {
    const char* name;
    const char* list_name;
    std::string list;
    void (*change)(Installed&);
    std::string finding; // after the stick's path
    int status;
};

void no_change(Installed&) {}

const Case cases[] = {
    {"no list", "", "", no_change, "/seplugins: warning: no plugin list (vsh.txt or plugins.txt)",
     1},
    {"no line", "vsh.txt", "ms0:/seplugins/a.prx 1\n", no_change,
     "/seplugins/vsh.txt: warning: no line loads the plugin in the home menu", 1},
    {"near line", "vsh.txt", "ms0:/seplugins/dayplte.prx 1\n", no_change,
     "/seplugins/vsh.txt:1: warning: names ms0:/seplugins/dayplte.prx, which is no file on the "
     "stick: dayplte.prx is within two letters of dayplate.prx",
     1},
    {"near line in comma form", "plugins.txt", "vsh, ms0:/seplugins/DayPlat.prx, on\n", no_change,
     "/seplugins/plugins.txt:1: warning: names ms0:/seplugins/DayPlat.prx, which is no file", 1},
    {"disabled", "vsh.txt", "ms0:/seplugins/dayplate.prx 0\n", no_change,
     "/seplugins/vsh.txt:1: warning: the line is disabled, so the firmware does not load the "
     "plugin; end it in 1",
     1},
    {"word instead of 1", "vsh.txt", "ms0:/seplugins/dayplate.prx on\n", no_change,
     "/seplugins/vsh.txt:1: warning: the line is disabled", 1},
    {"loaded twice", "vsh.txt", good_line + good_line, no_change,
     "/seplugins/vsh.txt:2: warning: loads the plugin a second time (line 1 loads it already)", 1},
    {"two editions", "vsh.txt", good_line + "ms0:/seplugins/dayplate-kanji.prx 1\n",
     [](Installed& s) { write(s.stick / "seplugins/dayplate-kanji.prx", tiny_module()); },
     "/seplugins/vsh.txt:2: warning: a second dayplate module (line 1 loads one already)", 1},
    {"turned off again", "plugins.txt",
     "vsh, ms0:/seplugins/dayplate.prx, on\nvsh, ms0:/SEPLUGINS/dayplate.prx, off\n", no_change,
     "/seplugins/plugins.txt:2: warning: turns the plugin off again after line 1 turned it on", 1},
    {"duplicate in comma form", "plugins.txt",
     "vsh, ms0:/seplugins/dayplate.prx, on\nvsh, ms0:/seplugins/dayplate.prx, on\n", no_change,
     "/seplugins/plugins.txt:2: note: the same plugin as line 1; the firmware loads it once", 0},
    {"game runlevel", "plugins.txt", "game, ms0:/seplugins/dayplate.prx, on\n", no_change,
     "/seplugins/plugins.txt:1: warning: runlevel \"game\": the firmware loads the plugin there, "
     "not in the home menu",
     1},
    {"comma line in vsh.txt", "vsh.txt", "vsh, ms0:/seplugins/dayplate.prx, on\n", no_change,
     "/seplugins/vsh.txt:1: warning: written as a \"vsh, PATH, on\" line, but vsh.txt is read as "
     "\"PATH 1\" lines",
     1},
    {"flag line in plugins.txt", "plugins.txt", good_line, no_change,
     "/seplugins/plugins.txt:1: warning: written as a \"PATH 1\" line, but plugins.txt is read as "
     "\"vsh, PATH, on\" lines",
     1},
    {"no flag", "vsh.txt", "ms0:/seplugins/dayplate.prx\n", no_change,
     "/seplugins/vsh.txt:1: warning: no enable flag", 1},
    {"leading blank", "vsh.txt", "  ms0:/seplugins/dayplate.prx 1\n", no_change,
     "/seplugins/vsh.txt:1: warning: starts with a blank", 1},
    {"byte-order mark", "vsh.txt", bom + good_line, no_change,
     "/seplugins/vsh.txt:1: warning: the file starts with a byte-order mark (UTF-8 BOM)", 1},
    {"backslashes", "vsh.txt", "ms0:\\seplugins\\dayplate.prx 1\n", no_change,
     "/seplugins/vsh.txt:1: warning: the path ms0:\\seplugins\\dayplate.prx has backslashes", 1},
    {"no device", "vsh.txt", "/seplugins/dayplate.prx 1\n", no_change,
     "/seplugins/vsh.txt:1: warning: the path /seplugins/dayplate.prx names no device", 1},
    {"device in capitals", "vsh.txt", "MS0:/seplugins/dayplate.prx 1\n", no_change,
     "/seplugins/vsh.txt:1: note: the device is written MS0:; the console's name for it is ms0:, "
     "and it ignores the case of the device as of the names behind it, so the module is found",
     0},
    {"near file name", "vsh.txt", good_line,
     [](Installed& s) {
         fs::rename(s.stick / "seplugins/dayplate.prx", s.stick / "seplugins/dayplte.prx");
     },
     "/seplugins/vsh.txt:1: warning: names ms0:/seplugins/dayplate.prx, but there is no such file "
     "on the stick; seplugins/dayplte.prx on the stick is a near name: rename it to dayplate.prx, "
     "or write its name in the line [no-module]",
     1},
    {"near folder name", "vsh.txt", "ms0:/seplugin/dayplate.prx 1\n", no_change,
     "/seplugins/vsh.txt:1: warning: names ms0:/seplugin/dayplate.prx, but there is no such file "
     "on the stick; the module is at ms0:/seplugins/dayplate.prx [no-module]",
     1},
    {"another plugin out of the stick", "vsh.txt", good_line + "ms0:/../x.prx 1\n", no_change,
     "/seplugins/vsh.txt:2: warning: names ms0:/../x.prx, which leads out of the memory stick: "
     "\"..\" stands above its top folder, where the console finds no file [path-outside-stick]",
     1},
    {"out of the stick", "vsh.txt", "ms0:/../x/dayplate.prx 1\n", no_change,
     "/seplugins/vsh.txt:1: warning: names ms0:/../x/dayplate.prx, which leads out of the memory "
     "stick: \"..\" stands above its top folder, where the console finds no file; write "
     "ms0:/seplugins/dayplate.prx [path-outside-stick]",
     1},
    {"other case", "vsh.txt", "ms0:/SEPLUGINS/DayPlate.PRX 1\n", no_change,
     "/seplugins/vsh.txt:1: note: the path ms0:/SEPLUGINS/DayPlate.PRX differs in case", 0},
    {"dot parts", "vsh.txt", "ms0:/./seplugins/../seplugins/dayplate.prx 1\n", no_change,
     "/seplugins/vsh.txt:1: note: the path ms0:/./seplugins/../seplugins/dayplate.prx reaches the "
     "file seplugins/dayplate.prx on the stick by a roundabout way (\".\", \"..\" or a doubled "
     "\"/\"), so it is found; write ms0:/seplugins/dayplate.prx [roundabout-path]",
     0},
    {"dot parts in other case", "vsh.txt", "ms0:/./SEPLUGINS/dayplate.prx 1\n", no_change,
     "/seplugins/vsh.txt:1: note: the path ms0:/./SEPLUGINS/dayplate.prx reaches the file "
     "seplugins/dayplate.prx on the stick by a roundabout way",
     0},
    {"module missing", "vsh.txt", good_line,
     [](Installed& s) { fs::remove(s.stick / "seplugins/dayplate.prx"); },
     "/seplugins/vsh.txt:1: warning: names ms0:/seplugins/dayplate.prx, but there is no such file "
     "on the stick; run dayplate install [no-module]",
     1},
    {"another path", "vsh.txt", "ms0:/seplugins/plugins/dayplate.prx 1\n", no_change,
     "/seplugins/vsh.txt:1: warning: names ms0:/seplugins/plugins/dayplate.prx, but there is no "
     "such file on the stick; the module is at ms0:/seplugins/dayplate.prx [no-module]",
     1},
    {"not a module", "vsh.txt", good_line,
     [](Installed& s) { write(s.stick / "seplugins/dayplate.prx", "PK\x03\x04 zip"); },
     "/seplugins/dayplate.prx is not a module the console can start: not an ELF file", 1},
    {"data folder elsewhere", "vsh.txt", "ms0:/seplugins/x/dayplate.prx 1\n",
     [](Installed& s) { write(s.stick / "seplugins/x/dayplate.prx", tiny_module()); },
     "/seplugins/vsh.txt:1: warning: no data folder beside the module: the plugin reads its files "
     "from ",
     1},
    {"checker findings", "vsh.txt", good_line,
     [](Installed& s) {
         write(s.stick / "seplugins/dayplate/dayplate.ini", "TEXT_COLUOR3=FF00FFFF\n");
     },
     "/seplugins/dayplate/dayplate.ini:1: warning: unknown key \"TEXT_COLUOR3\"", 1},
    {"unparsable list", "vsh.txt", std::string("\xFF\xFEm\0", 4), no_change,
     "/seplugins/vsh.txt: error: the plugin list is UTF-16 text", 2},
    {"list with NUL bytes", "vsh.txt", std::string("ms0:/\0", 6), no_change,
     "/seplugins/vsh.txt: error: the plugin list holds NUL bytes", 2},
    {"list past its limit", "vsh.txt", std::string(64 * 1024 + 1, '#'), no_change,
     "/seplugins/vsh.txt: error: the plugin list is 65537 bytes, too large", 2},
    // What a command stopped part way left, which every writing command settles.
    {"an unfinished change", "vsh.txt", good_line,
     [](Installed& s) {
         write(s.stick / "dayplate.journal", "dayplate change 1\nfile\tseplugins/vsh.txt\t"
                                             "seplugins/.vsh.txt.dayplate-tmp-new-1-1-abcdefgh\t\n"
                                             "ready\n");
     },
     "/dayplate.journal: warning: a change that a command stopped part way; the next install, "
     "uninstall, import or holidays finishes it. Until then the console reads the change's new "
     "seplugins/vsh.txt",
     1},
    {"a journal of another program", "vsh.txt", good_line,
     [](Installed& s) { write(s.stick / "dayplate.journal", "change list\n"); },
     "/dayplate.journal: error: its first line is not \"dayplate change 1\": not a journal", 2},
    {"a lock held", "vsh.txt", good_line,
     [](Installed& s) {
         write(s.stick / "dayplate.lock", "dayplate lock\npid " + std::to_string(::getpid()) + "\n");
     },
     "/dayplate.lock: warning: the stick's lock is held by process", 1},
    {"a lock left", "vsh.txt", good_line,
     [](Installed& s) { write(s.stick / "dayplate.lock", ""); },
     "/dayplate.lock: note: a lock left by a run that was killed (empty)", 0},
    {"a lock the page holds", "vsh.txt", good_line,
     [](Installed& s) {
         write(s.stick / "dayplate.lock",
               "dayplate lock\npage 4fz9q2\ntime " + std::to_string(std::time(nullptr)) + "\n");
     },
     "/dayplate.lock: warning: the stick's lock is held by the dayplate web page (its lock renewed ",
     1},
    {"a lock a closed page left", "vsh.txt", good_line,
     [](Installed& s) { write(s.stick / "dayplate.lock", "dayplate lock\npage 4fz9q2\ntime 1\n"); },
     "/dayplate.lock: note: a lock left by a web page closed part way (its lock renewed ", 0},
    {"a folder where the lock goes", "vsh.txt", good_line,
     [](Installed& s) { fs::create_directories(s.stick / "dayplate.lock"); },
     "/dayplate.lock: warning: a folder, not a file, where the stick's lock should be a file", 1},
    {"a temporary file", "vsh.txt", good_line,
     [](Installed& s) {
         write(s.stick / "seplugins/dayplate/.msg01.txt.dayplate-tmp-new-1-1-abcdefgh", "[0");
     },
     "/seplugins/dayplate/.msg01.txt.dayplate-tmp-new-1-1-abcdefgh: warning: a temporary file "
     "left by a command",
     1},
    {"an earlier version's temporary", "vsh.txt", good_line,
     [](Installed& s) { write(s.stick / "seplugins/dayplate/.msg01.txt.Xy12Ab", "[0"); },
     "/seplugins/dayplate/.msg01.txt.Xy12Ab: note: may be a temporary file an earlier version", 0},
};

class DoctorFinds : public testing::TestWithParam<Case> {};

TEST_P(DoctorFinds, TheReasonAndTheExitStatus) {
    const Case& c = GetParam();
    Installed s(c.list_name, c.list);
    c.change(s);
    int status = -1;
    const std::string out = s.findings(status);
    EXPECT_NE(out.find(s.stick.string() + c.finding), std::string::npos) << out;
    EXPECT_EQ(status, c.status) << out;
}

// The same stick in Japanese: the same findings at the same places, with the same severity words
// and rules (what editors and scripts read), each said in Japanese with no English sentence left.
TEST_P(DoctorFinds, InJapaneseAtTheSamePlacesWithTheSameRules) {
    const Case& c = GetParam();
    Installed s(c.list_name, c.list);
    c.change(s);
    int english_status = -1, japanese_status = -1;
    const std::vector<checker::Finding> english = s.report(english_status);
    i18n::set_language(i18n::Language::japanese);
    const std::vector<checker::Finding> japanese = s.report(japanese_status);
    i18n::set_language(i18n::Language::english);
    EXPECT_EQ(japanese_status, english_status);
    ASSERT_EQ(japanese.size(), english.size());
    for (std::size_t i = 0; i < english.size(); ++i) {
        const checker::Finding& en = english[i];
        const checker::Finding& ja = japanese[i];
        EXPECT_EQ(std::tie(ja.file, ja.line, ja.severity, ja.rule),
                  std::tie(en.file, en.line, en.severity, en.rule))
            << en.message;
        EXPECT_NE(ja.message, en.message);
        EXPECT_EQ(english_left(ja.message), "") << ja.message;
    }
}

INSTANTIATE_TEST_SUITE_P(Sticks, DoctorFinds, testing::ValuesIn(cases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST(Doctor, NotAStickIsAnError) {
    Sticks s;
    checker::CheckReport report;
    std::string stick_error;
    EXPECT_FALSE(installer::doctor(s.stick / "PSP", std::nullopt, {}, report, stick_error));
    EXPECT_EQ(stick_error, (s.stick / "PSP").string() +
                               ": error: not a memory stick: it holds neither PSP/ nor seplugins/ [not-a-stick]");
    EXPECT_FALSE(installer::doctor(s.stick, s.temp.path() / "vsh.txt", {}, report, stick_error));
    EXPECT_NE(stick_error.find("--list must name a file on the memory stick"), std::string::npos);
    EXPECT_TRUE(stick_error.ends_with(" [list-option]")) << stick_error;
}

} // namespace
