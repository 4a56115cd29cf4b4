// Choosing the language from the environment, filling placeholders, and looking texts up in the
// built-in Japanese catalogue.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tools/companion/i18n/words.h"

namespace {

using i18n::Language;

struct EnvironmentCase {
    const char* name;
    std::map<std::string, std::string> variables;
    Language expected;
};

std::map<std::string, std::string> current;
// Answers as getenv does: null for a variable that is not set, which differs from one set to an
// empty text. The pointer leads into current and holds until the next case replaces the map.
const char* get(const char* name) {
    auto it = current.find(name);
    return it == current.end() ? nullptr : it->second.c_str();
}

// The locale comes from LC_ALL, then LC_MESSAGES, then LANG, the first that is not empty. LANGUAGE
// counts only if that locale is set and is not C. In fr:en:ja, fr is unknown and passed over, and
// en decides before ja is reached. A LANGUAGE with no known entry gives English and does not fall
// back to LANG.
const EnvironmentCase environment_cases[] = {
    {"nothing set", {}, Language::english},
    {"LANG Japanese", {{"LANG", "ja_JP.UTF-8"}}, Language::japanese},
    {"LANG Japanese, no territory", {{"LANG", "ja"}}, Language::japanese},
    {"LANG C", {{"LANG", "C"}}, Language::english},
    {"LANG C.UTF-8", {{"LANG", "C.UTF-8"}}, Language::english},
    {"LANG English", {{"LANG", "en_US.UTF-8"}}, Language::english},
    {"LC_MESSAGES over LANG", {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}},
     Language::japanese},
    {"LC_ALL over LC_MESSAGES", {{"LC_ALL", "en_GB.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}},
     Language::english},
    {"LC_ALL=C over LANG", {{"LC_ALL", "C"}, {"LANG", "ja_JP.UTF-8"}}, Language::english},
    {"empty LC_ALL is unset", {{"LC_ALL", ""}, {"LANG", "ja_JP.eucJP"}}, Language::japanese},
    {"LANGUAGE over the locale", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ja"}},
     Language::japanese},
    {"LANGUAGE's first known entry", {{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "fr:en:ja"}},
     Language::english},
    {"LANGUAGE skips unknown languages", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "de_DE:ja_JP"}},
     Language::japanese},
    {"LANGUAGE of no known language", {{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "fr"}},
     Language::english},
    {"LANGUAGE ignored in the C locale", {{"LANG", "C"}, {"LANGUAGE", "ja"}}, Language::english},
    {"LANGUAGE ignored when no locale", {{"LANGUAGE", "ja"}}, Language::english},
    {"a name that only starts like ja", {{"LANG", "jam_JM.UTF-8"}}, Language::english},
};

TEST(Language, ChosenFromTheEnvironmentAsGettextDoes) {
    for (const EnvironmentCase& c : environment_cases) {
        // The whole map is replaced, so no variable of the case before is left over.
        current = c.variables;
        EXPECT_EQ(i18n::language_from_environment(get), c.expected) << c.name;
    }
}

// These names have a hyphen before the territory, where the environment's have an underscore. An
// empty name gives English.
TEST(Language, NamedAsThePageGivesIt) {
    EXPECT_EQ(i18n::language_named("ja"), Language::japanese);
    EXPECT_EQ(i18n::language_named("ja-JP"), Language::japanese);
    EXPECT_EQ(i18n::language_named("en-US"), Language::english);
    EXPECT_EQ(i18n::language_named(""), Language::english);
}

// Places count from 1, so with a and b given, {2} is b. {0}, a number beyond the values and a
// brace that is never closed are left in the text as they are.
TEST(Fill, PutsValuesInTheirNumberedPlaces) {
    EXPECT_EQ(i18n::fill("{2} before {1}", {"a", "b"}), "b before a");
    EXPECT_EQ(i18n::fill("{1}{1}", {"x"}), "xx");
    // A value is put in as it is: braces in it are not read again.
    EXPECT_EQ(i18n::fill("[{1}]", {"{2}"}), "[{2}]");
    // What is not a placeholder of a given value stays.
    EXPECT_EQ(i18n::fill("{3} {x} {0} {", {"a"}), "{3} {x} {0} {");
    EXPECT_EQ(i18n::fill("end {1", {"a"}), "end {1");
}

class Words : public ::testing::Test {
  protected:
    // The chosen language is shared by the whole process. Setting it back here also works when an
    // assertion has ended the test early, so later tests find English.
    void TearDown() override { i18n::set_language(Language::english); }
};

TEST_F(Words, EnglishIsTheSourceText) {
    i18n::set_language(Language::english);
    EXPECT_STREQ(i18n::tr("commands:"), "commands:");
    // The count chooses between the two forms, and the text for {1} is passed separately, so both
    // have to be given. Zero takes the plural.
    EXPECT_EQ(i18n::trn("{1} warning", "{1} warnings", 1, {"1"}), "1 warning");
    EXPECT_EQ(i18n::trn("{1} warning", "{1} warnings", 0, {"0"}), "0 warnings");
    EXPECT_STREQ(i18n::trc("severity", "note"), "note");
}

TEST_F(Words, JapaneseFromTheBuiltInCatalogue) {
    i18n::set_language(Language::japanese);
    EXPECT_STREQ(i18n::tr("commands:"), "コマンド:");
    // One form for every count.
    EXPECT_EQ(i18n::trn("{1} warning", "{1} warnings", 1, {"1"}), "警告 1 件");
    // The value is filled into the translated text, which has its own {1} in another place than
    // the English.
    EXPECT_EQ(i18n::trn("{1} warning", "{1} warnings", 7, {"7"}), "警告 7 件");
    EXPECT_STREQ(i18n::trc("severity", "warning"), "警告");
    // A text the catalogue lacks is said in English rather than not at all.
    EXPECT_STREQ(i18n::tr("not in any catalogue"), "not in any catalogue");
}

TEST_F(Words, DatesForAPersonInEachLanguage) {
    i18n::set_language(Language::english);
    EXPECT_EQ(i18n::person_date(2027, 1, 4), "2027-01-04");
    i18n::set_language(Language::japanese);
    // The weekday is worked out from the date, so the rows lie around leap days. If 2100 were
    // counted as a leap year, its March 1 would come out as a Tuesday. Month and day have no
    // leading zeros here, unlike in the English form.
    const struct {
        int y, m, d;
        const char* shown;
    } days[] = {
        {2027, 1, 4, "2027年1月4日(月)"},
        {2024, 2, 29, "2024年2月29日(木)"}, // a leap day
        {2000, 3, 1, "2000年3月1日(水)"},   // after a 400-year leap day
        {1999, 12, 31, "1999年12月31日(金)"},
        {2100, 3, 1, "2100年3月1日(月)"},   // 2100 is no leap year
    };
    for (const auto& d : days) {
        EXPECT_EQ(i18n::person_date(d.y, d.m, d.d), d.shown);
    }
}

} // namespace
