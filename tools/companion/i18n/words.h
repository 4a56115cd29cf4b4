// The companion's words in the user's language. Every sentence a user reads is written in the
// source in English, whole, with numbered placeholders {1} {2} … for what varies, and looked up
// here in the chosen language's catalogue (po/LANG.po, built in): a translator may reorder the
// placeholders but never sees a fragment. Names a program reads (rule names, option names,
// file:line:, ISO dates) are values put into placeholders, never translated.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Marks a text in a constant table for the catalogue; the table's reader looks it up with tr().
#define N_(text) text

namespace i18n {

enum class Language {
    english, // the texts as written in the source
    japanese,
};

void set_language(Language language);
Language language();

// The language gettext programs would choose from LANGUAGE, LC_ALL, LC_MESSAGES and LANG, read
// through get (getenv's form): no locale need exist on the machine for it.
Language language_from_environment(const char* (*get)(const char* name));
// "ja", "ja_JP.UTF-8", "ja-JP" → japanese; anything else (en, C, POSIX, empty) → english.
Language language_named(std::string_view name);

// The text in the chosen language; the English itself where the catalogue has none.
const char* tr(const char* english);
// The same for a whole sentence, with {1}, {2} … replaced by values in order.
std::string tr(const char* english, std::initializer_list<std::string> values);
// A sentence that depends on a count n (usually also {1}): the singular or the plural in English.
std::string trn(const char* singular, const char* plural, unsigned long long n,
                std::initializer_list<std::string> values);
// A short text whose meaning needs a context for the translator ("severity", "note").
const char* trc(const char* context, const char* english);

// A day for a person to read: 2027-01-04 in English (as a program reads it too), 2027年1月4日(月)
// in Japanese. The date must be a real one of the Gregorian calendar.
std::string person_date(int year, int month, int day);

// Replaces {1} … {9} in pattern by values[0] … values[8]; any other brace stays as it is.
std::string fill(std::string_view pattern, std::initializer_list<std::string> values);

} // namespace i18n
