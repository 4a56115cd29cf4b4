#include "tools/companion/options/option_table.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace options {

void say_bad(const char* command, const std::string& message) {
    std::fprintf(stderr, "dayplate %s: %s\n", command, message.c_str());
}

void print_help_line(std::ostream& out, std::size_t width, const char* column, const char* help,
                     const std::string& value) {
    std::string left = std::string("  ") + column;
    left.resize(std::max(left.size() + 1, width), ' ');
    out << left << i18n::tr(help, {value}) << "\n";
}

} // namespace options
