// A run of consecutive frames in one file, each stored as the words that differ from the frame
// before it (the first from a buffer of zeros), so that minutes of frames stay small. The
// emulator runner writes the same format (tools/proof/emu/span.mjs reads both).
//
// Per frame, little-endian 32-bit words: the blank's number, the count n of changed words, then
// n pairs of (word index in the 512 x 272 buffer, new value), indexes ascending.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class FrameSpanWriter {
public:
    // Returns what went wrong, or an empty string.
    std::string open(const std::string& path, std::size_t buffer_words);
    std::string add(std::uint64_t blank, const std::uint32_t* buffer);
    std::string close();
    ~FrameSpanWriter();

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    std::vector<std::uint32_t> previous_;
};
