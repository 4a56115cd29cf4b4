// The plugin's editions for the PC programs: their names, the module file each installs as, and
// the "--edition NAME" option. A program is linked with one edition's font (DAYPLATE_EDITION in
// its CMake target); linked_edition() says which, and edition_program.h runs the build of the
// same program for another edition.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/companion/i18n/words.h"

namespace edition {

enum class Edition {
    standard, // ASCII, kana, Japanese punctuation and the weekday kanji
    kanji,    // the same and, from its glyph file, JIS X 0208, half-width kana and row 13
};

struct EditionInfo {
    Edition edition;
    const char* name;           // as --edition takes it
    const char* module_file;    // what scripts/build-console.sh writes into out/console/
    const char* program_suffix; // the edition's build of a program is named NAME + suffix
    const char* about;          // one line for help texts, in English: looked up with tr()
    const char* drawn_by;       // "standard edition: {1}", a finding said of this edition's font
};

inline constexpr EditionInfo editions[] = {
    {Edition::standard, "standard", "dayplate.prx", "", N_("ASCII, kana and the weekday kanji"),
     N_("standard edition: {1}")},
    {Edition::kanji, "kanji", "dayplate-kanji.prx", "-kanji",
     N_("the standard font and all of JIS X 0208, half-width kana and circled numbers"),
     N_("kanji edition: {1}")},
};

const EditionInfo& info(Edition e);
std::optional<Edition> parse_edition(std::string_view name);
// "standard, kanji", for messages and help.
std::string edition_names();

// The edition whose font this program was linked with.
Edition linked_edition();

// Takes every "--edition NAME" and "--edition=NAME" out of args, keeping the other arguments in
// order; the last one given wins. False with error set for a missing or unknown name.
bool take_edition_option(std::vector<std::string>& args, std::optional<Edition>& chosen,
                         std::string& error);

} // namespace edition
