// Fuzz target: what the checker says a stick shows must be what the loaders show. The input is
// a date and, cut at 0x1E bytes, a monthly file, a countdown file and a settings file.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/checker/differential.h"

namespace {

// A stick folder of its own, removed when the fuzzer exits.
struct FuzzStick {
    FuzzStick() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "check-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path = pattern;
    }
    ~FuzzStick() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::filesystem::path path;
};

const std::filesystem::path& stick() {
    static const FuzzStick folder;
    return folder.path;
}

checker::Date day_after(checker::Date d) {
    if (++d.day > checker::days_in(d.month, d.year)) {
        d.day = 1;
        d.month = d.month % 12 + 1;
    }
    return d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checker::Date date;
    differential::StickFiles files = differential::stick_from_bytes(data, size, date);
    differential::write_stick(stick(), files);
    auto found = differential::disagreements(stick(), {date, day_after(date)});
    if (!found.empty()) {
        std::fprintf(stderr, "checker and loaders disagree: %s\n", found.front().c_str());
        std::abort();
    }
    return 0;
}
