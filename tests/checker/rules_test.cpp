// The table of rules: names as editors and scripts match them, the catalogue in the docs made
// from it, and the findings of a stick full of traps each naming a rule of it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "tools/companion/checker/check_stick.h"
#include "tools/companion/checker/rules.h"
#include "tools/companion/i18n/words.h"

namespace {

const std::filesystem::path source_dir = DAYPLATE_SOURCE_DIR;

TEST(Rules, NamesAreUniqueAndWrittenAsTheyArePrinted) {
    const std::regex form("[a-z0-9]+(-[a-z0-9]+)*");
    std::set<std::string> seen;
    for (std::size_t i = 0; i < checker::rule_count; ++i) {
        const checker::Rule& r = checker::rules[i];
        EXPECT_TRUE(std::regex_match(r.name, form)) << r.name;
        EXPECT_TRUE(seen.insert(r.name).second) << r.name << " twice";
        EXPECT_NE(std::string(r.plugin_does), "") << r.name;
        EXPECT_NE(std::string(r.to_do), "") << r.name;
        // A table cell: a '|' would split it.
        EXPECT_EQ(std::string(r.plugin_does).find('|'), std::string::npos) << r.name;
        EXPECT_EQ(std::string(r.to_do).find('|'), std::string::npos) << r.name;
        EXPECT_EQ(checker::find_rule(r.name), &r);
    }
    EXPECT_EQ(checker::find_rule("no-such-rule"), nullptr);
    EXPECT_EQ(checker::find_rule(""), nullptr);
}

// One page a language, each what `dayplate help rules` prints in it.
TEST(Rules, TheCatalogueInTheDocsIsTheTables) {
    struct Page {
        const char* file;
        i18n::Language language;
        const char* command;
    };
    const Page pages[] = {
        {"rules.md", i18n::Language::english, "dayplate help rules > docs/user/rules.md"},
        {"rules.ja.md", i18n::Language::japanese,
         "LANG=ja_JP.UTF-8 dayplate help rules > docs/user/rules.ja.md"},
    };
    for (const Page& page : pages) {
        std::ifstream in(source_dir / "docs" / "user" / page.file, std::ios::binary);
        const std::string docs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        i18n::set_language(page.language);
        const std::string made = checker::rules_markdown();
        i18n::set_language(i18n::Language::english);
        EXPECT_EQ(docs, made) << "docs/user/" << page.file << " is out of date: " << page.command;
        for (std::size_t i = 0; i < checker::rule_count; ++i) {
            const checker::Rule& r = checker::rules[i];
            // The anchor and the severity word are what links and scripts find, in every language.
            EXPECT_NE(docs.find("<a id=\"" + std::string(r.name) + "\"></a>`" + r.name + "` | " +
                                checker::severity_word(r.severity) + " | "),
                      std::string::npos)
                << page.file << ": " << r.name;
        }
    }
}

TEST(Rules, EveryFindingOfTheTrapStickNamesARuleOfItsSeverity) {
    const checker::CheckReport report = checker::check_data_folder(
        source_dir / "tests" / "checker" / "fixtures" / "traps" / "seplugins" / "dayplate");
    ASSERT_FALSE(report.findings.empty());
    std::set<std::string> named;
    for (const checker::Finding& f : report.findings) {
        const checker::Rule* rule = checker::find_rule(f.rule);
        ASSERT_NE(rule, nullptr) << checker::format_finding(f);
        // A rule given in a milder case is a note then, never more severe than the table says.
        EXPECT_TRUE(f.severity == rule->severity || f.severity == checker::Severity::note)
            << checker::format_finding(f);
        EXPECT_EQ(rule->area, checker::RuleArea::data_files) << f.rule;
        named.insert(f.rule);
    }
    // The stick holds many kinds of trap, each its own rule, not one rule for all.
    EXPECT_GT(named.size(), 20u);
}

} // namespace
