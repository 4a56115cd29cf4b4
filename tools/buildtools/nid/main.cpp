// import_stubs LIST OUT.S: writes the import tables for the functions named in LIST.
// import_stubs --nid NAME...: prints each name's NID.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/buildtools/nid/import_list.h"
#include "tools/buildtools/nid/nid.h"
#include "tools/buildtools/nid/stub_assembly.h"

namespace {

// With no names after --nid the count is zero: nothing is printed and the result is still success.
int print_nids(int count, char** names) {
    for (int i = 0; i < count; ++i)
        std::printf("0x%08X %s\n", function_nid(names[i]), names[i]);
    return 0;
}

int write_stubs(const std::string& list_path, const std::string& out_path) {
    std::ifstream in(list_path);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", list_path.c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    ImportList imports = parse_import_list(text.str(), list_path);
    // The output is opened only after the list has parsed, so a malformed list leaves an earlier
    // output file as it was.
    if (!imports.error.empty()) {
        std::fprintf(stderr, "%s\n", imports.error.c_str());
        return 1;
    }
    std::ofstream out(out_path, std::ios::binary);
    out << stub_assembly(imports);
    // A failed open leaves the stream in a failed state, and flush pushes out what is still
    // buffered, so this one test covers opening and writing.
    if (!out.flush()) {
        std::fprintf(stderr, "%s: cannot write\n", out_path.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Must come before the count test: "--nid NAME" also makes argc 3 and would be taken for LIST
    // and OUT.S.
    if (argc >= 2 && std::string(argv[1]) == "--nid")
        return print_nids(argc - 2, argv + 2);
    if (argc == 3)
        return write_stubs(argv[1], argv[2]);
    std::fprintf(stderr, "usage: import_stubs LIST OUT.S | import_stubs --nid NAME...\n");
    return 2;
}
