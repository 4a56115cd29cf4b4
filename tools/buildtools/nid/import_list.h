// The list of system services the module imports, grouped by the library that exports them.
//
// Format: a line "library NAME" opens a library; each following non-empty line names one
// function of it. "#" starts a comment. Names are C identifiers.
#pragma once

#include <string>
#include <vector>

struct ImportedLibrary {
    std::string name;
    std::vector<std::string> functions;
};

struct ImportList {
    std::vector<ImportedLibrary> libraries;
    std::string error; // "file:line: reason" when the text is malformed; libraries then empty
};

ImportList parse_import_list(const std::string& text, const std::string& file_name);
