// The --edition option as the PC programs take it, the path of an edition's build, and the
// simulator program's builds running each other for the edition asked for.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tools/companion/edition/edition.h"
#include "tools/companion/edition/edition_program.h"

namespace {

using edition::Edition;
using Args = std::vector<std::string>;

TEST(EditionOption, TakenOutOfTheArgumentsWhereverItStands) {
    struct Case {
        const char* why;
        Args args;
        Args rest;
        std::optional<Edition> chosen;
    };
    const Case cases[] = {
        {"none", {"check", "stick"}, {"check", "stick"}, std::nullopt},
        {"before the command", {"--edition", "kanji", "check"}, {"check"}, Edition::kanji},
        {"after it", {"check", "--edition", "standard", "x"}, {"check", "x"}, Edition::standard},
        {"with =", {"agenda", "--edition=kanji"}, {"agenda"}, Edition::kanji},
        {"the last wins", {"--edition", "kanji", "--edition=standard"}, {}, Edition::standard},
    };
    for (const Case& c : cases) {
        Args args = c.args;
        std::optional<Edition> chosen;
        std::string error;
        ASSERT_TRUE(edition::take_edition_option(args, chosen, error)) << c.why << ": " << error;
        EXPECT_EQ(args, c.rest) << c.why;
        EXPECT_EQ(chosen, c.chosen) << c.why;
    }
}

TEST(EditionOption, MissingOrUnknownNamesAreErrors) {
    const struct {
        Args args;
        const char* error;
    } cases[] = {
        {{"check", "--edition"}, "--edition needs a name: standard, kanji"},
        {{"--edition", "Kanji"}, "no edition \"Kanji\" (editions: standard, kanji)"},
        {{"--edition="}, "no edition \"\" (editions: standard, kanji)"},
    };
    for (const auto& c : cases) {
        Args args = c.args;
        std::optional<Edition> chosen;
        std::string error;
        EXPECT_FALSE(edition::take_edition_option(args, chosen, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(EditionProgram, TheEditionsBuildStandsBesideThisOne) {
    EXPECT_EQ(edition::edition_program_path("/b/tools/companion/command/dayplate", "dayplate",
                                            Edition::kanji),
              "/b/tools/companion/command/dayplate-kanji");
    EXPECT_EQ(edition::edition_program_path("/b/dayplate-kanji", "dayplate",
                                            Edition::standard),
              "/b/dayplate");
    EXPECT_EQ(edition::edition_program_path("font_sheet", "font_sheet", Edition::kanji),
              "./font_sheet-kanji");
    EXPECT_EQ(std::string(edition::info(Edition::kanji).module_file), "dayplate-kanji.prx");
}

struct ProgramRun {
    int status;
    std::string output; // stdout and stderr
};

// The program speaks the caller's language; these cases read its English words.
ProgramRun run(const std::string& program, const std::string& args) {
    const std::string command = "LANGUAGE= LC_ALL=C '" + program + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ProgramRun result{-1, ""};
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The example stick written in kanji: the standard edition draws its kanji as boxes.
TEST(EditionProgram, EachBuildRunsTheEditionAskedFor) {
    const std::string stick = std::string(DAYPLATE_SOURCE_DIR) + "/examples/stick-kanji";
    const std::string boxes = "U+8A95 誕, ";
    const struct {
        const char* program;
        std::string args;
        int status;
        bool reports_boxes;
    } cases[] = {
        {DAYPLATE_SIM, "check " + stick, 1, true},
        {DAYPLATE_SIM, "--edition kanji check " + stick, 0, false},
        {DAYPLATE_SIM, "check " + stick + " --edition=kanji", 0, false},
        {DAYPLATE_SIM_KANJI, "check " + stick, 0, false},
        {DAYPLATE_SIM_KANJI, "check --edition standard " + stick, 1, true},
    };
    for (const auto& c : cases) {
        const ProgramRun r = run(c.program, c.args);
        EXPECT_EQ(r.status, c.status) << c.program << " " << c.args << "\n" << r.output;
        EXPECT_EQ(r.output.find(boxes) != std::string::npos, c.reports_boxes)
            << c.program << " " << c.args << "\n" << r.output;
    }
    EXPECT_NE(run(DAYPLATE_SIM, "--edition kanji help").output.find("(this program: kanji)"),
              std::string::npos);
    const ProgramRun bad = run(DAYPLATE_SIM, "check --edition level2");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.output,
              "dayplate: no edition \"level2\" (editions: standard, kanji)\n");
}

} // namespace
