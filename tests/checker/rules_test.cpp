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

TEST(Rules, TheCatalogueInTheDocsIsTheTables) {
    std::ifstream in(source_dir / "docs" / "user" / "rules.md", std::ios::binary);
    const std::string docs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(docs, checker::rules_markdown())
        << "docs/user/rules.md is out of date: dayplate help rules > docs/user/rules.md";
    for (std::size_t i = 0; i < checker::rule_count; ++i) {
        EXPECT_NE(docs.find("<a id=\"" + std::string(checker::rules[i].name) + "\"></a>"),
                  std::string::npos)
            << checker::rules[i].name;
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
