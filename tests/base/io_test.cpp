// Input and the command-word test: standard input read in blocks, the poll that reports only
// whole lines, long lines in pieces, and the prefix match of the first word.
#include "base/io.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <string>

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
  char line[64];
  ASSERT_EQ(InputAvailable(), 1);
  EXPECT_STREQ(ReadInput(line, sizeof(line)), "isready");
  EXPECT_FALSE(pipeReadable());  // both lines came with one read
  ASSERT_EQ(InputAvailable(), 1);
  EXPECT_STREQ(ReadInput(line, sizeof(line)), "stop");
  EXPECT_EQ(InputAvailable(), 0);
  in.Write("isr");
  EXPECT_EQ(InputAvailable(), 0);
  in.Write("eady\n");
  ASSERT_EQ(InputAvailable(), 1);
  EXPECT_STREQ(ReadInput(line, sizeof(line)), "isready");
  // A line longer than the buffer comes in pieces.
  in.Write("position startpos\n");
  EXPECT_STREQ(ReadInput(line, 9), "position");
  EXPECT_STREQ(ReadInput(line, 9), " startpo");
  EXPECT_STREQ(ReadInput(line, 9), "s");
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
