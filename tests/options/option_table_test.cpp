// The edges every command's line shares, read by one table: what a user typing options relies on.
#include "tools/companion/options/option_table.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct Settings {
    std::string name = "default";
    bool quiet = false;
    int count = 0;
};

std::string set_name(Settings& s, const std::string& v) {
    s.name = v;
    return "";
}
std::string set_quiet(Settings& s, const std::string&) {
    s.quiet = true;
    return "";
}
std::string set_count(Settings& s, const std::string& v) {
    if (v != "1" && v != "2")
        return "--count " + v + " is not 1 or 2";
    s.count = v[0] - '0';
    return "";
}

constexpr options::Option<Settings> table[] = {
    {"--name", "{1} needs a name", set_name, "--name NAME", "the name (default {1})",
     [] { return std::string("default"); }},
    {"--quiet", nullptr, set_quiet, "--quiet", "say less"},
    {"--count", "{1} needs a count", set_count, "--count N", "one or two"},
    {"--edition", nullptr, nullptr, "--edition NAME", "taken before the command"},
};

struct Case {
    const char* what;
    std::vector<std::string> args;
    options::Read read;
    std::string err;  // all of stderr
    std::string name; // the settings afterwards
    bool quiet;
    int count;
    std::vector<std::string> operands;
};

TEST(OptionTable, ReadsALineAsEveryCommandAlwaysHas) {
    const options::Operands one{1, "only one folder, please"};
    const std::vector<Case> cases = {
        {"flags, values and operands in any order",
         {"a", "--quiet", "--count", "2"},
         options::Read::done,
         "",
         "default",
         true,
         2,
         {"a"}},
        {"a repeated option: the last one stands",
         {"--name", "x", "--name", "y"},
         options::Read::done,
         "",
         "y",
         false,
         0,
         {}},
        {"a value is the next argument, even one like an option",
         {"--name", "--quiet"},
         options::Read::done,
         "",
         "--quiet",
         false,
         0,
         {}},
        {"a missing value",
         {"--quiet", "--name"},
         options::Read::bad,
         "dayplate t: --name needs a name\n",
         "default",
         true,
         0,
         {}},
        {"an unknown option",
         {"--loud"},
         options::Read::bad,
         "dayplate t: unknown option --loud (try --help)\n",
         "default",
         false,
         0,
         {}},
        {"a lone dash is no operand",
         {"-"},
         options::Read::bad,
         "dayplate t: unknown option - (try --help)\n",
         "default",
         false,
         0,
         {}},
        {"--opt=value is not taken apart",
         {"--name=x"},
         options::Read::bad,
         "dayplate t: unknown option --name=x (try --help)\n",
         "default",
         false,
         0,
         {}},
        {"-- ends nothing: it is an unknown option",
         {"--", "a"},
         options::Read::bad,
         "dayplate t: unknown option -- (try --help)\n",
         "default",
         false,
         0,
         {}},
        {"a row for help alone is not an option here",
         {"--edition"},
         options::Read::bad,
         "dayplate t: unknown option --edition (try --help)\n",
         "default",
         false,
         0,
         {}},
        {"a value the option refuses",
         {"--count", "3"},
         options::Read::bad,
         "dayplate t: --count 3 is not 1 or 2\n",
         "default",
         false,
         0,
         {}},
        {"one operand too many, said where it stands",
         {"a", "b", "--loud"},
         options::Read::bad,
         "dayplate t: only one folder, please\n",
         "default",
         false,
         0,
         {"a"}},
        {"--help stops the reading",
         {"--quiet", "--help", "--loud"},
         options::Read::help,
         "",
         "default",
         true,
         0,
         {}},
        {"-h too", {"-h"}, options::Read::help, "", "default", false, 0, {}},
        {"an error before --help is said",
         {"--loud", "--help"},
         options::Read::bad,
         "dayplate t: unknown option --loud (try --help)\n",
         "default",
         false,
         0,
         {}},
    };
    for (const Case& c : cases) {
        Settings s;
        std::vector<std::string> operands;
        testing::internal::CaptureStderr();
        const options::Read read = options::read_options("t", c.args, table, s, operands, one);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.what;
        EXPECT_EQ(read, c.read) << c.what;
        EXPECT_EQ(s.name, c.name) << c.what;
        EXPECT_EQ(s.quiet, c.quiet) << c.what;
        EXPECT_EQ(s.count, c.count) << c.what;
        EXPECT_EQ(operands, c.operands) << c.what;
    }
}

TEST(OptionTable, WithoutALimitEveryOperandIsKept) {
    Settings s;
    std::vector<std::string> operands;
    EXPECT_EQ(options::read_options("t", {"a", "b", "c"}, table, s, operands), options::Read::done);
    EXPECT_EQ(operands, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(OptionTable, ErrorsSpeakTheUsersLanguageAndKeepTheOptionsName) {
    i18n::set_language(i18n::Language::japanese);
    Settings s;
    std::vector<std::string> operands;
    testing::internal::CaptureStderr();
    options::read_options("t", {"--loud"}, table, s, operands);
    const std::string err = testing::internal::GetCapturedStderr();
    i18n::set_language(i18n::Language::english);
    EXPECT_EQ(err, "dayplate t: --loud というオプションはない (--help を参照)\n");
}

TEST(OptionTable, HelpHasALineARowInTheTablesOrder) {
    std::ostringstream out;
    options::print_help(out, table, 16);
    EXPECT_EQ(out.str(), "  --name NAME   the name (default default)\n"
                         "  --quiet       say less\n"
                         "  --count N     one or two\n"
                         "  --edition NAME taken before the command\n");
}

} // namespace
