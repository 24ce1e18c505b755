// Helpers shared by the tests: the path of the test data, the perft positions, and engine
// start-up for the tables.
#pragma once

#include <string>
#include <vector>

namespace tavik_test {

// Full path of a file in tests/data.
std::string DataPath(const std::string& name);

// The FENs of tests/data/perft.epd, in file order (empty when the file cannot be read).
std::vector<std::string> PerftFens();

}  // namespace tavik_test
