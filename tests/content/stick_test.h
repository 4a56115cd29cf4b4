// GoogleTest fixture over a simulated console with a fresh memory stick folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/host/sim_console.h"
#include "runtime/overlay_state.h"
#include "tests/content/stick_console.h"

inline const std::string kana = "\xE3\x81\x82"; // あ, one three-byte character

inline std::string repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

class StickTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = stick::make_folder();
        start(stick::date(2024, 5, 1));
    }
    void TearDown() override { stick::remove_folder(folder_); }

    void start(const ScePspDateTime& now, std::uint32_t partition_bytes = stick::roomy_partition) {
        stick::start(folder_, now, partition_bytes);
    }
    void write(const std::string& name, std::string_view bytes) {
        stick::write_data_file(folder_, name, bytes);
    }
    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
};
