// NIDs from names, the import list's parser, and that the import list matches the services
// the plugin declares.
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tools/buildtools/nid/import_list.h"
#include "tools/buildtools/nid/nid.h"

namespace {

struct KnownNid {
    const char* name;
    std::uint32_t nid;
};

// Values the console's libraries are known to use.
constexpr KnownNid known_nids[] = {
    {"sceKernelDelayThread", 0xCEADEB47},
    {"sceDisplayGetFrameBuf", 0xEEDA2E54},
    {"sceCtrlPeekBufferPositive", 0x3A622550},
    {"sceDisplayWaitVblankStart", 0x984C27E7},
    {"sceKernelCreateThread", 0x446D8DE6},
    {"sceIoRead", 0x6A638D83},
    {"sceKernelLoadModule", 0x977DE386},
    {"sceKernelStartModule", 0x50F0C1EC},
    {"module_start", 0xD632ACDB},
    {"module_info", 0xF01D73A7},
};

TEST(FunctionNid, MatchesTheConsolesKnownValues) {
    for (const KnownNid& k : known_nids)
        EXPECT_EQ(function_nid(k.name), k.nid) << k.name;
}

// One refused list. The label becomes the last part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct BadList {
    const char* label;
    const char* text;
    const char* error;
};

class ImportListErrors : public testing::TestWithParam<BadList> {};

TEST_P(ImportListErrors, NameFileAndLine) {
    // The parser gets the text itself; "imports.txt" is only the name it puts in front of its
    // messages, and no such file is opened here.
    ImportList list = parse_import_list(GetParam().text, "imports.txt");
    EXPECT_EQ(list.error, GetParam().error);
    // A refused list comes back empty, even where valid lines came first, as in FunctionTwice,
    // where library A and its f were already read.
    EXPECT_TRUE(list.libraries.empty());
}

INSTANTIATE_TEST_SUITE_P(
    , ImportListErrors,
    testing::Values(
        BadList{"Empty", "# nothing\n", "imports.txt:1: no library listed"},
        BadList{"FunctionFirst", "sceIoRead\n",
                "imports.txt:1: function sceIoRead before any \"library\" line"},
        BadList{"LibraryWithoutName", "library\n", "imports.txt:1: expected \"library NAME\""},
        BadList{"TwoNamesOnALine", "library L\nf g\n", "imports.txt:2: expected one function name"},
        BadList{"NotAnIdentifier", "library L\n9f\n", "imports.txt:2: expected one function name"},
        BadList{"FunctionTwice", "library A\nf\nlibrary B\nf\n",
                "imports.txt:4: function f listed twice"},
        BadList{"LibraryTwice", "library A\nf\nlibrary A\n",
                "imports.txt:3: library A listed twice"},
        BadList{"EmptyLibrary", "library A\nlibrary B\ng\n",
                "imports.txt:3: library A has no functions"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ImportList, KeepsOrderAndIgnoresComments) {
    // The blank line does not end library A: g still belongs to it, and the indentation before f
    // is dropped.
    ImportList list =
        parse_import_list("library A  # first\n  f\n\ng # second\nlibrary B\nh\n", "x");
    ASSERT_EQ(list.error, "");
    // Fatal on a wrong count, because the lines below index the libraries.
    ASSERT_EQ(list.libraries.size(), 2u);
    EXPECT_EQ(list.libraries[0].name, "A");
    EXPECT_EQ(list.libraries[0].functions, (std::vector<std::string>{"f", "g"}));
    EXPECT_EQ(list.libraries[1].functions, (std::vector<std::string>{"h"}));
}

// A file that cannot be opened gives an empty string and no error, so callers have to notice that
// themselves.
std::string file_text(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every function the service headers declare, by the library named in the header's first line.
std::set<std::string> declared_services() {
    std::set<std::string> names;
    // Finds "sce", more word characters and an opening parenthesis, and captures the name. Types
    // such as SceUID start with a capital and do not match. The search is on plain text, so a name
    // written this way in a header's comment counts as declared too.
    const std::regex declaration(R"(\b(sce\w+)\s*\()");
    for (const char* header :
         {"thread_manager.h", "power.h", "sysmem.h", "io.h", "rtc.h", "display.h", "ctrl.h"}) {
        std::string text = file_text(std::string(DAYPLATE_SOURCE_DIR "/platform/") + header);
        // Without this check an unreadable header would show up only as a puzzling difference
        // between the two sets.
        EXPECT_FALSE(text.empty()) << header;
        // The iterator refers to the text and the expression without copying them, so both are
        // named variables that outlive the loop.
        for (std::sregex_iterator i(text.begin(), text.end(), declaration), end; i != end; ++i)
            names.insert((*i)[1]);
    }
    return names;
}

TEST(ConsoleImports, ListExactlyTheDeclaredServices) {
    ImportList list = parse_import_list(file_text(DAYPLATE_SOURCE_DIR "/platform/psp/imports.txt"),
                                        "imports.txt");
    ASSERT_EQ(list.error, "");
    std::set<std::string> imported;
    std::vector<std::string> libraries;
    // Functions go into a set, so their order does not matter; library names go into a vector, so
    // theirs does.
    for (const ImportedLibrary& library : list.libraries) {
        libraries.push_back(library.name);
        imported.insert(library.functions.begin(), library.functions.end());
    }
    // Equality checks both directions: a service declared but not imported fails, and so does an
    // import that no header declares.
    EXPECT_EQ(imported, declared_services());
    EXPECT_EQ(libraries,
              (std::vector<std::string>{"ThreadManForUser", "scePower", "SysMemUserForUser",
                                        "IoFileMgrForUser", "sceRtc", "sceDisplay", "sceCtrl"}));
}

} // namespace
