// The checker's findings in English and in Japanese, from one table of sticks: the same files,
// lines, severity words and rule names in both (what editors and scripts read), and every
// message in Japanese with no English sentence left in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/english_left.h"
#include "tests/temp_folder.h"

#include "tools/companion/checker/check_stick.h"
#include "tools/companion/i18n/words.h"

namespace {

using namespace std::string_literals;

const std::filesystem::path source_dir = DAYPLATE_SOURCE_DIR;

struct StickCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files; // name in the data folder, bytes
};

std::string utf16le(const std::string& ascii) {
    std::string out = "\xFF\xFE"s;
    for (char c : ascii) {
        out += std::string{c, '\0'};
    }
    return out;
}

// Besides the trap stick of the fixtures: a file of each form, and a month full enough to give
// the list and memory findings.
const StickCase stick_cases[] = {
    {"UTF-16 month", {{"msg05.txt", utf16le("[15]\n*Payday\n")}}},
    {"Shift-JIS month", {{"msg05.txt", "[15]\n*\x8B\x8B\x97\xBF\x93\xFA\n"}}},
    {"CR-only month", {{"msg05.txt", "[15]\r*Payday\r*Rent\r"}}},
    {"a lone CR", {{"msg05.txt", "[15]\n*Pay\rday\n*Rent\n"}}},
    {"UTF-16 countdown", {{"msg_cd.txt", utf16le("[12/25]Xmas\n")}}},
    {"tags of every kind",
     {{"msg02.txt", "[30]\n*a\n[１５]\n*b\n[\xE2\x80\x8B" "16]\n*c\n[29]\n*d\n[01] text\n*e\n\n*f\n"
                    "\xEF\xBC\x8Ag\n \xE2\x80\x8B*h\n[03]\n*x[04]\n[04]\n*i\n"}}},
    {"countdown dates", {{"msg_cd.txt", "[１２/２５]Xmas\n\xE3\x80\x80[12/24]Eve\n[+5/20]May\n[13/01]No\n"
                                        "[1/5]Short\n"}}},
    {"numbers read otherwise than written",
     {{"dayplate.ini", "TEXT_COLOR1 = ccff\nTEXT_COLOR2 = 12345O78\nTEXT_COLOR3 = 00ff,00\n"
                       "BACK_COLOR1 = 1234567\nBACK_COLOR2 = #\nFADEIN_SPEED = 1O\n"
                       "FADEOUT_SPEED = 2.5\nOFFSET = x\n"},
      {"msg05.txt", "[15]\n*Payday\n"}}},
    {"a speed of a carriage return", {{"dayplate.ini", "FADEIN_SPEED =\r\nOFFSET = 1,5\n"}}},
};

struct Said {
    std::string where; // file name, line and severity word
    std::string rule;
    std::string message;
};

std::vector<Said> findings_in(const std::filesystem::path& folder, i18n::Language language) {
    i18n::set_language(language);
    const checker::CheckReport report = checker::check_data_folder(folder);
    i18n::set_language(i18n::Language::english);
    std::vector<Said> out;
    for (const checker::Finding& f : report.findings) {
        out.push_back({std::filesystem::path(f.file).filename().string() + ":" +
                           std::to_string(f.line) + ": " + checker::severity_word(f.severity),
                       f.rule, f.message});
    }
    return out;
}

TEST(TwoLanguages, TheSameFindingsAtTheSameLinesWithTheSameRules) {
    std::vector<std::filesystem::path> folders = {
        source_dir / "tests" / "checker" / "fixtures" / "traps" / "seplugins" / "dayplate"};
    std::vector<std::unique_ptr<TempFolder>> temps;
    for (const StickCase& c : stick_cases) {
        temps.push_back(std::make_unique<TempFolder>("dayplate-two-languages"));
        for (const auto& [name, bytes] : c.files) {
            std::ofstream(temps.back()->path() / name, std::ios::binary) << bytes;
        }
        folders.push_back(temps.back()->path());
    }
    std::size_t translated = 0;
    for (const std::filesystem::path& folder : folders) {
        const std::vector<Said> english = findings_in(folder, i18n::Language::english);
        const std::vector<Said> japanese = findings_in(folder, i18n::Language::japanese);
        ASSERT_EQ(english.size(), japanese.size()) << folder;
        for (std::size_t i = 0; i < english.size(); ++i) {
            EXPECT_EQ(japanese[i].where, english[i].where) << english[i].message;
            EXPECT_EQ(japanese[i].rule, english[i].rule) << english[i].message;
            EXPECT_NE(japanese[i].message, english[i].message) << english[i].where;
            EXPECT_EQ(english_left(japanese[i].message), "")
                << "English left in " << japanese[i].where << ": " << japanese[i].message;
            ++translated;
        }
    }
    EXPECT_GT(translated, 40u);
}

} // namespace
