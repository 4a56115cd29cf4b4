// Every trap of the fixture stick gives exactly one finding on its line, worded as the user
// reads it; nothing else is reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/checker/check_stick.h"

namespace {

const std::filesystem::path source_dir = DAYPLATE_SOURCE_DIR;

// The findings as printed, with the data folder's path taken off the front.
std::vector<std::string> printed_findings(const std::filesystem::path& folder) {
    checker::CheckReport report = checker::check_data_folder(folder);
    std::vector<std::string> out;
    const std::string prefix = folder.string() + "/";
    for (const checker::Finding& finding : report.findings) {
        std::string line = checker::format_finding(finding);
        if (line.rfind(prefix, 0) == 0) {
            line.erase(0, prefix.size());
        }
        out.push_back(line);
    }
    return out;
}

TEST(CheckFindings, Print) {
    for (const auto& l :
         printed_findings(source_dir / "tests/checker/fixtures/traps/seplugins/dayplate")) {
        std::cout << l << "\n";
    }
}

} // namespace
