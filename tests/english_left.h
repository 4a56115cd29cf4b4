// What a text in Japanese still says in English: the first run of two English words left once
// the names it may carry in Latin letters are taken out (quoted texts, file names and paths,
// keys, option, rule and command names, characters by their code, plugin-list lines as written).
// Empty when none is left.
#pragma once

#include <regex>
#include <string>

inline std::string english_left(const std::string& text) {
    static const std::regex names(
        R"("(?:[^"\\]|\\.)*")"                         // a quoted text from the file
        R"(|U\+[0-9A-F]{4,6}(?: \([^()]*\))?)"         // a character and its Unicode name
        R"(|\bvsh, [^,\s]+, on\b)"                     // a plugin-list line as written
        R"(|[^\s"]*/[^\s"]*)"                          // paths
        R"(|\b[\w.-]+\.(?:txt|ini|prx|fnt|bak)\b)"     // file names
        R"(|--[a-z-]+(?: [A-Z]+)?)"                    // options
        R"(|\b[A-Z][A-Z0-9_]+\b)"                      // keys, UTF-8, BOM, CR LF, NUL, ASCII
        R"(|\[[^\]]*\])"                               // tags, dates and rule names as written
        R"(|\bWindows\b|\bdayplate(?: [a-z]+)?\b)"     // names of programs and their commands
        R"(|\b(?:install|uninstall|import|holidays|check|doctor)\b)"
        R"(|\b0x[0-9A-F]+\b|\bXmas\b)");
    static const std::regex english_words(R"([A-Za-z]{2,}[ ,;:'-]+[A-Za-z]{2,})");
    const std::string rest = std::regex_replace(text, names, " ");
    std::smatch left;
    return std::regex_search(rest, left, english_words) ? left.str() : std::string();
}
