// Parser of the import list: libraries in order, functions in order, every name checked.
#include "tools/buildtools/nid/import_list.h"

#include <set>
#include <sstream>

namespace {

// Compares plain ASCII ranges, so the locale has no effect on the result. "_2d" passes, while "2d"
// and the empty word fail.
bool is_identifier(const std::string& word) {
    if (word.empty() || (word[0] >= '0' && word[0] <= '9'))
        return false;
    for (char c : word) {
        bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

// Cuts the line at the first '#'. Without one, find returns npos and substr keeps the whole line.
// A blank line or a pure comment gives an empty vector, which the parser skips.
std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

} // namespace

ImportList parse_import_list(const std::string& text, const std::string& file_name) {
    ImportList list;
    std::set<std::string> seen_functions;
    std::set<std::string> seen_libraries;
    std::istringstream in(text);
    int line_number = 0;
    // Drops the libraries gathered so far, so a caller never sees a partial list beside an error.
    // The line number is captured by reference and is the one current at the call.
    auto fail = [&](const std::string& reason) {
        list.libraries.clear();
        list.error = file_name + ":" + std::to_string(line_number) + ": " + reason;
        return list;
    };
    for (std::string line; std::getline(in, line);) {
        ++line_number;
        std::vector<std::string> words = words_of(line);
        if (words.empty())
            continue;
        // The word "library" is always taken as the keyword, so it cannot name a function.
        if (words[0] == "library") {
            if (words.size() != 2 || !is_identifier(words[1]))
                return fail("expected \"library NAME\"");
            if (!seen_libraries.insert(words[1]).second)
                return fail("library " + words[1] + " listed twice");
            list.libraries.push_back({words[1], {}});
            continue;
        }
        if (words.size() != 1 || !is_identifier(words[0]))
            return fail("expected one function name");
        if (list.libraries.empty())
            return fail("function " + words[0] + " before any \"library\" line");
        // Names must be unique across the whole list, not just within one library: stub_assembly
        // turns each into a global label, and two libraries sharing one would define it twice.
        if (!seen_functions.insert(words[0]).second)
            return fail("function " + words[0] + " listed twice");
        list.libraries.back().functions.push_back(words[0]);
    }
    // A library can still gain functions until the next "library" line, so this waits for the end
    // of the text. The error therefore carries the number of the last line.
    for (const ImportedLibrary& library : list.libraries)
        if (library.functions.empty())
            return fail("library " + library.name + " has no functions");
    if (list.libraries.empty())
        return fail("no library listed");
    return list;
}
