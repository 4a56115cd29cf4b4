// Fuzz target: the bytes (after an optional "YYYY-MM-DD" line) as the countdown file.
#include <cstdint>
#include <string>

#include "content/countdown_file.h"
#include "tests/fuzz/fuzz_stick.h"

namespace {

std::string countdown_file_name(const ScePspDateTime&) {
    return "msg_cd.txt";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::fuzz_dated_loader(data, size, countdown_file_name, load_countdown_file);
    return 0;
}
