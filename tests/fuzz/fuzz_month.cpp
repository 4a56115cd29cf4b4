// Fuzz target: the bytes (after an optional "YYYY-MM-DD" line) as this month's message file,
// loaded on the simulated console, once as they are and once with broken characters replaced.
#include <cstdint>
#include <string>

#include "content/month_file.h"
#include "tests/fuzz/fuzz_stick.h"

namespace {

void load(const ScePspDateTime& now, std::string_view file, bool whole) {
    char month[3];
    format_two_digits(now.month, month);
    fuzz::start_with_file(now, std::string("msg") + month + ".txt", file);
    load_month_file();
    fuzz::check_messages(whole);
    fuzz::check_no_block_left();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::DatedInput input = fuzz::split_date(data, size);
    load(input.now, input.file, false);
    load(input.now, fuzz::whole_characters_only(input.file), true);
    return 0;
}
