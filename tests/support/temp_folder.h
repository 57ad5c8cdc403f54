#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

namespace quorvane::testing {

/**
 * A test with a folder of its own under the system's temporary folder, named by the process and the
 * test so that tests run side by side never share a file, and removed with everything in it after
 * the test.
 */
class TempFolderTest : public ::testing::Test {
protected:
    explicit TempFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() / (prefix_ + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::string prefix_;
    std::filesystem::path dir_;
};

}  // namespace quorvane::testing
