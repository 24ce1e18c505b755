// Input and the command-word test: standard input read in blocks, the poll that reports only
// whole lines, long lines whole, and the prefix match of the first word.
#include "base/io.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <string>
#include <thread>

#include "tests/support/streams.h"

namespace {

using tavik_test::StdinPipe;

// One read takes every line that is there, and the poll still reports the lines already read.
// A line is reported only once it is whole.
TEST(Io, InputInBlocksAndWholeLines) {
  StdinPipe in;
  auto pipeReadable = [] {
    pollfd pfd{0, POLLIN, 0};
    return poll(&pfd, 1, 0) == 1;
  };
  in.Write("isready\nstop\n");
  std::string line;
  ASSERT_EQ(InputAvailable(), 1);
  ASSERT_TRUE(ReadInput(line));
  EXPECT_EQ(line, "isready");
  EXPECT_FALSE(pipeReadable());  // both lines came with one read
  ASSERT_EQ(InputAvailable(), 1);
  ASSERT_TRUE(ReadInput(line));
  EXPECT_EQ(line, "stop");
  EXPECT_EQ(InputAvailable(), 0);
  in.Write("isr");
  EXPECT_EQ(InputAvailable(), 0);
  in.Write("eady\r");  // a carriage return ends the line at once
  ASSERT_EQ(InputAvailable(), 1);
  ASSERT_TRUE(ReadInput(line));
  EXPECT_EQ(line, "isready");
  in.Write("\n");  // the rest of "\r\n": no line
  EXPECT_EQ(InputAvailable(), 0);
  // A line longer than a block and than the pipe comes whole; tabs are spaces, leading blanks go.
  const std::string moves(200000, 'x');
  std::thread writer([&] { in.Write(" \t position\tstartpos " + moves + "\n"); });
  const bool read = ReadInput(line);
  writer.join();
  ASSERT_TRUE(read);
  EXPECT_EQ(line, "position startpos " + moves);
  EXPECT_EQ(InputAvailable(), 0);
}

TEST(Io, IsComparesOnlyTheFirstWordOfLongLines) {
  std::string line = "quit " + std::string(6000, 'x');
  EXPECT_TRUE(FirstWordAbbreviates(line.c_str(), "quit", 1));
  EXPECT_FALSE(FirstWordAbbreviates(std::string(5000, 'q').c_str(), "quit", 1));
  EXPECT_FALSE(FirstWordAbbreviates("", "quit", 1));
  EXPECT_TRUE(FirstWordAbbreviates("", "quit", 0));
}

}  // namespace
