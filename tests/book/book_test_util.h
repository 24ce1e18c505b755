// Helpers of the book tests: a temporary directory that can also be the working directory,
// whole-file reads and writes, and the book keys of positions given by moves.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/position.h"
#include "book/book.h"
#include "tests/support/positions.h"

namespace tavik_test {

// A fresh directory removed with its contents at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "tavik_book_XXXXXX").string();
    if (mkdtemp(&templ[0])) m_dir = templ;
  }
  ~TempDir() {
    std::error_code ec;
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
  }
  std::string Path(const std::string& name) const { return m_dir + "/" + name; }
  const std::string& Dir() const { return m_dir; }
  // Names of the entries of the directory, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string m_dir;
};

// Makes a directory the working directory for the lifetime of the object.
class WorkingDir {
 public:
  explicit WorkingDir(const std::string& dir) : m_old(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDir() {
    std::error_code ec;
    std::filesystem::current_path(m_old, ec);
  }

 private:
  std::filesystem::path m_old;
};

inline void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The position after a space-separated list of moves from the initial position.
inline Position PositionAfter(const std::string& moves) {
  Position pos = FromFen(STARTING_FEN);
  Play(pos, moves);
  return pos;
}

inline U64 KeyAfter(const std::string& moves) { return PositionAfter(moves).Key(); }

// The weight of the position after the moves; -1 when it is not in the store.
inline int WeightAfter(const Book& book, const std::string& moves) {
  int weight = 0;
  return book.Find(KeyAfter(moves), &weight) ? weight : -1;
}

}  // namespace tavik_test
