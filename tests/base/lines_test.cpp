// Cutting bytes into lines: every line end, pieces cut anywhere, lines over the limit, and the
// file reader's early ends (binary data, a directory, a line over the limit).
#include "base/lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The lines of text when it arrives in pieces of the given size (0: in one piece).
std::vector<std::string> Split(const std::string& text, size_t piece, size_t maxLine = MAX_LINE) {
  LineSplitter splitter(maxLine);
  std::vector<std::string> lines;
  std::string line;
  for (size_t at = 0; at < text.size(); at += piece ? piece : text.size()) {
    splitter.Append(text.data() + at, std::min(piece ? piece : text.size(), text.size() - at));
    while (splitter.Take(line)) lines.push_back(line);
  }
  splitter.End();
  while (splitter.Take(line)) lines.push_back(line);
  EXPECT_TRUE(splitter.Empty());
  return lines;
}

using Lines = std::vector<std::string>;

TEST(Lines, EveryLineEndInAnyPieces) {
  struct Case {
    const char* text;
    Lines lines;
  } cases[] = {
      {"uci\nisready\n", {"uci", "isready"}},
      {"uci\r\nisready\r\n", {"uci", "isready"}},
      {"uci\risready\r", {"uci", "isready"}},
      {"uci\r\n\r\nquit", {"uci", "", "quit"}},  // an empty line between, none after
      {"a\r\rb\n\nc\r\n\n", {"a", "", "b", "", "c", ""}},
      {"\n", {""}},
      {"\r\n", {""}},
      {"", {}},
      {"last line without end", {"last line without end"}},
  };
  for (const Case& c : cases) {
    // Every piece size, so that "\r" and "\n" of one line end also arrive apart.
    for (size_t piece = 0; piece <= 4; ++piece)
      EXPECT_EQ(Split(c.text, piece), c.lines) << c.text << " in pieces of " << piece;
  }
}

TEST(Lines, LongLinesWholeAndTooLongOnesDropped) {
  const std::string moves = "position startpos moves" + std::string(6000, 'm');
  EXPECT_EQ(Split(moves + "\r\nisready\r\n", 4096), (Lines{moves, "isready"}));
  // Over the limit of 8: the whole line goes, however it arrives; the lines around it stay.
  for (size_t piece : {0, 1, 3, 9}) {
    EXPECT_EQ(Split("12345678\r\n123456789\r\nok\n0123456789abcdef\nend", piece, 8),
              (Lines{"12345678", "ok", "end"}))
        << piece;
  }
  LineSplitter splitter(8);
  std::string line;
  splitter.Append("123456789", 9);
  EXPECT_FALSE(splitter.Take(line));
  EXPECT_TRUE(splitter.TakeDropped());
  EXPECT_FALSE(splitter.TakeDropped());  // reported once
  splitter.Append("more\nnext\n", 10);
  ASSERT_TRUE(splitter.Take(line));
  EXPECT_EQ(line, "next");
}

// The lines a file gives, and why reading ended.
struct FileResult {
  Lines lines;
  std::string failure;
};

FileResult ReadFile(const char* path) {
  FileResult result;
  FILE* file = fopen(path, "rb");
  EXPECT_NE(file, nullptr) << path;
  if (!file) return result;
  FileLines lines(file);
  std::string line;
  while (lines.Next(line)) result.lines.push_back(line);
  if (lines.Failure()) result.failure = lines.Failure();
  fclose(file);
  return result;
}

TEST(Lines, FilesEndAtBinaryDataAndReadErrors) {
  const std::string path = testing::TempDir() + "tavik_lines_" + std::to_string(getpid());
  const std::string longLine(100000, 'x');
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  fprintf(file, "8/8/8/8/8/8/8/K6k w - -\r\n%s\rlast", longLine.c_str());
  fclose(file);
  FileResult text = ReadFile(path.c_str());
  EXPECT_EQ(text.lines, (Lines{"8/8/8/8/8/8/8/K6k w - -", longLine, "last"}));
  EXPECT_EQ(text.failure, "");
  // Binary data ends reading at its block, with nothing handed out from it.
  file = fopen(path.c_str(), "wb");
  fputs("first\n", file);
  fputc(0, file);
  fputs("after\n", file);
  fclose(file);
  EXPECT_EQ(ReadFile(path.c_str()).lines, Lines{});
  EXPECT_EQ(ReadFile(path.c_str()).failure, "binary data (a NUL byte)");
  EXPECT_EQ(ReadFile("/dev/zero").failure, "binary data (a NUL byte)");
  remove(path.c_str());
  const FileResult directory = ReadFile(testing::TempDir().c_str());
  EXPECT_EQ(directory.lines, Lines{});
  EXPECT_EQ(directory.failure, "a read error");
}

}  // namespace
