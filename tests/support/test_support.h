// Helpers shared by the tests: the path of the test data and engine start-up for the tables.
#pragma once

#include <string>

namespace tavik_test {

// Full path of a file in tests/data.
std::string DataPath(const std::string& name);

}  // namespace tavik_test
