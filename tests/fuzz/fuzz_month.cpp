// Fuzz target: the bytes (after an optional "YYYY-MM-DD" line) as this month's message file.
#include <cstdint>
#include <string>

#include "content/month_file.h"
#include "tests/fuzz/fuzz_stick.h"

namespace {

std::string month_file_name(const ScePspDateTime& now) {
    char month[3];
    format_two_digits(now.month, month);
    return std::string("msg") + month + ".txt";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::fuzz_dated_loader(data, size, month_file_name, load_month_file);
    return 0;
}
