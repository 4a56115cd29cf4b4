// The page's language: the same catalogue as the command line's, for the findings and import
// words the C++ makes and for the page's own labels.
#include <emscripten/emscripten.h>

#include <string>

#include "tools/companion/i18n/words.h"

extern "C" {

// "ja", "ja-JP", … for Japanese; anything else for English. Findings made after this call
// speak the language.
EMSCRIPTEN_KEEPALIVE void dp_set_language(const char* name) {
    i18n::set_language(i18n::language_named(name));
}

// The text in the chosen language (the English where the catalogue has none); the page fills
// its {1} {2} … itself. The answer stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* dp_tr(const char* english) {
    static std::string answer;
    answer = i18n::tr(english);
    return answer.c_str();
}

// The same for a short text with a translator's context (msgctxt), as trc() in C++.
EMSCRIPTEN_KEEPALIVE const char* dp_trc(const char* context, const char* english) {
    static std::string answer;
    answer = i18n::trc(context, english);
    return answer.c_str();
}

} // extern "C"
