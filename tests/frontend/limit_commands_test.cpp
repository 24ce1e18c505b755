// The limit commands of both protocols read into the limits of the next search: clocks of
// both colours, the order of the increment, fixed time, depth and nodes kept across "time".
#include "frontend/limit_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// rest/depth/nodes/hard/soft, for readable failures.
std::string Text(const SearchLimits& l) {
  return std::to_string(l.m_restTime) + "/" + std::to_string(l.m_depth) + "/" +
         std::to_string(l.m_nodes) + "/" + std::to_string(l.m_hard) + "/" +
         std::to_string(l.m_soft);
}

TEST(LimitCommands, LinesInOrderGiveTheLimitsAndTheIncrement) {
  struct Case {
    bool white;                      // side to move for every line
    std::vector<const char*> lines;  // read one after another from the start state
    const char* limits;              // after the last line
    int inc;
    bool set;  // the last line sets the limits
  };
  const Case cases[] = {
      // Clocks of both colours; the worked examples of the allotment.
      {true, {"go wtime 60000 btime 30000"}, "60000/0/0/3000/1500", 0, true},
      {false, {"go wtime 60000 btime 30000"}, "30000/0/0/1500/750", 0, true},
      // A line's own increment counts from the next "go".
      {true, {"go wtime 60000 btime 60000 winc 2000 binc 1000"}, "60000/0/0/3000/1500", 2000, true},
      {true,
       {"go wtime 60000 btime 60000 winc 2000 binc 1000",
        "go wtime 60000 btime 60000 winc 2000 binc 1000"},
       "60000/0/0/5000/2500",
       2000,
       true},
      {false,
       {"go wtime 60000 btime 60000 winc 2000 binc 1000",
        "go wtime 60000 btime 60000 winc 2000 binc 1000"},
       "60000/0/0/4000/2000",
       1000,
       true},
      {false, {"go btime 1500 binc 2000", "go btime 1500 binc 2000"}, "1500/0/0/75/37", 2000, true},
      // Fixed time, nodes, infinite; each replaces the limits, "infinite" ends the reading.
      {true, {"go movetime 2500"}, "2500/0/0/2500/2500", 0, true},
      {true, {"go movetime -5"}, "1/0/0/1/1", 0, true},
      {true, {"go wtime 60000 nodes 3000"}, "0/0/3000/0/0", 0, true},
      {true, {"go wtime 60000", "go infinite nodes 100 winc 5"}, "0/0/0/0/0", 0, true},
      // "depth": alone no time limit, with the line's other limits together.
      {true, {"go wtime 60000", "go depth 5"}, "0/5/0/0/0", 0, true},
      {true, {"go infinite", "go depth 5"}, "0/5/0/0/0", 0, true},
      {true, {"go depth 4 wtime 60000"}, "60000/4/0/3000/1500", 0, true},
      {true, {"go wtime 60000 depth 4 movetime 100"}, "100/4/0/100/100", 0, true},
      {true, {"go depth 6 infinite"}, "0/0/0/0/0", 0, true},
      // No limit words, or a value missing: the limits stay.
      {true, {"st 2", "go"}, "2000/0/0/2000/2000", 0, false},
      {true, {"sd 3", "go depth"}, "0/3/0/0/0", 0, false},
      {true, {"sd 3", "go wtime"}, "0/3/0/0/0", 0, false},
      // xboard: the clock in centiseconds, with the increment of "limit" or "level".
      {true, {"time 100"}, "1000/0/0/50/25", 0, true},
      {true, {"limit 40 5 2", "time 30000"}, "300000/0/0/17000/8500", 2000, true},
      {true, {"level 40 5 2", "time 30000"}, "300000/0/0/17000/8500", 2000, true},
      {true, {"level 0 2 0.5", "time 6000"}, "60000/0/0/3500/1750", 500, true},
      {true, {"level 40 0:30 0.05", "time 6000"}, "60000/0/0/3050/1525", 50, true},
      {true, {"go winc 2000", "time 6000"}, "60000/0/0/5000/2500", 2000, true},
      // "st" stays across "time" until a "level"; "sd" and "sn" stay together with the clock.
      {true, {"st 2", "time 6000", "time 3000"}, "2000/0/0/2000/2000", 0, true},
      {true, {"st 2", "time 6000", "level 40 5 0", "time 6000"}, "60000/0/0/3000/1500", 0, true},
      {true, {"sd 4", "time 6000", "time 3000"}, "30000/4/0/1500/750", 0, true},
      {true, {"sn 1000", "time 6000"}, "60000/0/1000/3000/1500", 0, true},
      // The last of "st", "sd" and "sn" decides.
      {true, {"sd 6", "st 5"}, "5000/0/0/5000/5000", 0, true},
      {true, {"st 5", "sd 6", "time 6000"}, "60000/6/0/3000/1500", 0, true},
      {true, {"sd 4", "sn 500", "time 6000"}, "60000/0/500/3000/1500", 0, true},
      // Missing numbers, other commands: nothing changes.
      {true, {"st 2", "st"}, "2000/0/0/2000/2000", 0, false},
      {true, {"limit 40 5 3", "limit 40 5"}, "0/0/0/0/0", 3000, false},
      {true, {"level 40 5 3", "level 40"}, "0/0/0/0/0", 3000, false},
      {true, {"sd 4", "time"}, "0/4/0/0/0", 0, false},
      {true, {"sd 4", "new", "otim 100"}, "0/4/0/0/0", 0, false},
  };
  for (const Case& c : cases) {
    LimitState state;
    for (const char* line : c.lines) state = ReadLimitCommand(state, line, c.white);
    const std::string where = std::string(c.lines.back()) + (c.white ? " (White)" : " (Black)");
    EXPECT_EQ(Text(state.m_limits), c.limits) << where;
    EXPECT_EQ(state.m_inc, c.inc) << where;
    EXPECT_EQ(state.m_limitsSet, c.set) << where;
  }
}

TEST(LimitCommands, OnlyGoInfiniteWaitsForStop) {
  LimitState state;
  state = ReadLimitCommand(state, "go infinite", true);
  EXPECT_TRUE(state.m_infinite);
  for (const char* line : {"go depth 3", "go", "time 100", "go wtime 100 infinite"}) {
    const bool infinite = ReadLimitCommand(state, line, true).m_infinite;
    EXPECT_EQ(infinite, std::string(line).find("infinite") != std::string::npos) << line;
  }
}

}  // namespace
