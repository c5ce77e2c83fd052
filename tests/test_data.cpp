// The folder's path is compiled into this one file only: a path in every test's flags would
// make the compiler cache miss in any other checkout.
#include "test_data.h"

namespace suite_tests {

std::filesystem::path testDataFolder() { return SUITE_TEST_DATA; }

}  // namespace suite_tests
