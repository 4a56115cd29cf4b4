// Writing a run of frames as the changes from one frame to the next.
#include "tools/companion/preview/frame_span.h"

#include "tools/companion/i18n/words.h"
#include "tools/companion/preview/output_file.h"

namespace {

bool put_word(std::FILE* file, std::uint32_t w) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8),
                                    static_cast<unsigned char>(w >> 16),
                                    static_cast<unsigned char>(w >> 24)};
    return std::fwrite(bytes, 1, 4, file) == 4;
}

} // namespace

std::string FrameSpanWriter::open(const std::string& path, std::size_t buffer_words) {
    path_ = path;
    std::string error;
    file_ = open_output(path, error);
    if (file_ == nullptr)
        return error;
    previous_.assign(buffer_words, 0);
    return {};
}

std::string FrameSpanWriter::add(std::uint64_t blank, const std::uint32_t* buffer) {
    std::vector<std::uint32_t> changed;
    for (std::size_t i = 0; i < previous_.size(); ++i)
        if (buffer[i] != previous_[i]) {
            changed.push_back(static_cast<std::uint32_t>(i));
            changed.push_back(buffer[i]);
            previous_[i] = buffer[i];
        }
    bool ok = put_word(file_, static_cast<std::uint32_t>(blank)) &&
              put_word(file_, static_cast<std::uint32_t>(changed.size() / 2));
    for (std::size_t i = 0; i < changed.size() && ok; ++i)
        ok = put_word(file_, changed[i]);
    return ok ? std::string() : i18n::tr("{1}: write failed", {path_});
}

std::string FrameSpanWriter::close() {
    std::FILE* file = file_;
    file_ = nullptr;
    return file != nullptr && std::fclose(file) != 0 ? i18n::tr("{1}: write failed", {path_}) : std::string();
}

FrameSpanWriter::~FrameSpanWriter() {
    if (file_ != nullptr)
        std::fclose(file_);
}
