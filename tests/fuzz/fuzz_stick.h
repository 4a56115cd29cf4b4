// What the three fuzz targets share: a stick folder for the input file, the date header of the
// month and countdown inputs, and the checks made after every load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtc.h"

namespace fuzz {

// The input's date: a first line "YYYY-MM-DD" picks the clock's date and is cut off the file;
// without it the whole input is the file, read on 2024-12-24.
struct DatedInput {
    ScePspDateTime now;
    std::string_view file;
};
DatedInput split_date(const std::uint8_t* data, std::size_t size);

// The console on the fuzz stick with its clock at now, the state record as at module start, and
// file written to the data folder.
void start_with_file(const ScePspDateTime& now, const std::string& name, std::string_view file);

// The bytes with every byte of 0x80 or above that is not part of a well-formed three-byte
// sequence (or, in the kanji edition, two-byte one) replaced by '?': text that the drawer
// reads as whole characters.
std::string whole_characters_only(std::string_view bytes);

// Aborts unless every message ends within its node and the list holds at most 255; with
// must_be_whole, also unless every message is whole characters as the drawer reads them.
void check_messages(bool must_be_whole);

// Loads the input as the file of the given name (a function of the date) through load, once as
// it is and once with broken characters replaced, checking the list and the partition each time.
using FileName = std::string (*)(const ScePspDateTime& now);
void fuzz_dated_loader(const std::uint8_t* data, std::size_t size, FileName file_name,
                       void (*load)());

// Empties the list and aborts if any block is left in the partition.
void check_no_block_left();

} // namespace fuzz
