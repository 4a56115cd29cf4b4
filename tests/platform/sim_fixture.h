// A fresh simulated console per test, with its own memory-stick folder under the temp folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/host/sim_console.h"
#include "tests/temp_folder.h"

class SimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = make_temp_folder("dayplate");
        std::filesystem::create_directories(root_ / "stick");
        config_.memory_stick = (root_ / "stick").string();
        configure(config_);
        sim::reset(config_);
    }
    void TearDown() override {
        sim::reset(config_); // ends this test's threads before its statics go
        remove_temp_folder(root_);
    }
    // Lets a test adjust the configuration before its console starts.
    virtual void configure(sim::Config&) {}

    // Writes a file inside the memory stick; returns its host path.
    std::filesystem::path write_stick_file(const std::string& relative, const std::string& text) {
        std::filesystem::path path = root_ / "stick" / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path root_;
    sim::Config config_;
};
