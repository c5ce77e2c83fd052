// The folder of the files the tests read (tests/data of the checkout that built them).
#pragma once

#include <filesystem>

namespace suite_tests {

std::filesystem::path testDataFolder();

}  // namespace suite_tests
