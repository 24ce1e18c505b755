// Input while searching: what each kind of search does with a waiting line, the MultiPV value
// read as at the command loop, that lines after a stop stay unread, "quit" during a search,
// and the wait of "go infinite" for "stop".
#include <gtest/gtest.h>

#include <cstdlib>

#include "frontend/handlers.h"
#include "tests/search/search_test_util.h"

namespace search_test {
namespace {

class InputTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    g_search.m_benchMode = false;
    g_search.m_setOption = OnSetoption;
    g_search.m_iterPV.assign(1, Move(E2, E4, PW));
    g_pos.SetFEN(STARTING_FEN);
  }
  // Feeds one line to CheckInput in the given mode; returns the output.
  std::string Feed(int mode, const std::string& line) {
    g_search.m_mode = mode;
    g_search.m_stop = false;
    m_stdin.Write(line + "\n");
    CaptureStdout out;
    g_search.CheckInput();
    return out.Text();
  }
  std::vector<std::string> Queue() {
    return std::vector<std::string>(g_commandQueue.begin(), g_commandQueue.end());
  }
};

TEST_F(InputTest, LinesByKindOfSearch) {
  using Lines = std::vector<std::string>;
  const struct {
    int mode;
    const char* line;
    bool stop;
    const char* output;
    Lines queued;
    int multiPV;
  } cases[] = {
      {MODE_THINKING, "isready", false, "readyok\n", {}, 1},
      {MODE_THINKING, "?", true, "", {}, 1},
      {MODE_THINKING, "stop", true, "", {}, 1},
      {MODE_THINKING, "st", false, "", {}, 1},  // "stop" needs four letters while thinking
      {MODE_THINKING, "new", true, "", {}, 1},
      {MODE_THINKING, "result 1-0", true, "", {}, 1},
      {MODE_THINKING, "setoption name MultiPV value 4", false, "", {}, 4},
      {MODE_THINKING,
       "setoption name MultiPV value",
       false,
       "MultiPV takes a whole number, not \"\"\n",
       {},
       1},
      {MODE_THINKING, "setoption name Hash value 4", false, "", {}, 1},
      {MODE_THINKING, "ping 7", false, "", {"ping 7"}, 1},  // answered after the move
      {MODE_THINKING, "e2e4", false, "", {}, 1},
      {MODE_THINKING, "time 100", false, "", {}, 1},
      {MODE_ANALYZE, "e2e4", true, "", {"force", "e2e4", "analyze"}, 1},
      {MODE_ANALYZE, "e2e5", true, "", {"force", "e2e5", "analyze"}, 1},  // refused by the loop
      {MODE_ANALYZE, "st", true, "", {}, 1},
      {MODE_ANALYZE, "exit", true, "", {}, 1},
      {MODE_ANALYZE, "new", true, "", {"new", "force", "analyze"}, 1},
      {MODE_ANALYZE,
       "setboard 8/8/8/8/8/8/8/K1k5 w - - 0 1",
       true,
       "",
       {"setboard 8/8/8/8/8/8/8/K1k5 w - - 0 1", "analyze"},
       1},
      {MODE_ANALYZE, "isready", false, "readyok\n", {}, 1},
      {MODE_ANALYZE, "undo", true, "", {"undo", "analyze"}, 1},
      {MODE_ANALYZE, "remove", true, "", {"remove", "analyze"}, 1},
      {MODE_ANALYZE, "setoption name MultiPV value 3", false, "", {}, 3},
      {MODE_ANALYZE, "ping 3", false, "pong 3\n", {}, 1},  // answered at once
      {MODE_EPDTEST, "exit", true, "", {}, 1},
      {MODE_EPDTEST, "new", true, "", {}, 1},
      {MODE_EPDTEST, "stop", false, "", {}, 1},
      {MODE_EPDTEST, "isready", false, "", {}, 1},
      {MODE_IDLE, "stop", false, "", {}, 1},
  };
  for (const auto& c : cases) {
    g_commandQueue.clear();
    g_search.m_multiPV = 1;
    const std::string out = Feed(c.mode, c.line);
    EXPECT_EQ(g_search.m_stop, c.stop) << c.mode << " " << c.line;
    EXPECT_EQ(g_search.m_stopByInput, c.stop) << c.line;
    EXPECT_EQ(out, c.output) << c.mode << " " << c.line;
    EXPECT_EQ(Queue(), c.queued) << c.mode << " " << c.line;
    EXPECT_EQ(g_search.m_multiPV, c.multiPV) << c.line;
    g_search.m_stopByInput = false;
  }
}

// A MultiPV value reads the same during a search as at the command loop: a leading number,
// saturated to the int range.
TEST_F(InputTest, MultiPVValueReadsAsAtTheCommandLoop) {
  for (const char* value : {"4", "4294967297", "-4294967297", "99999999999", "3x", "x"}) {
    const std::string line = std::string("setoption name MultiPV value ") + value;
    g_search.m_multiPV = 1;
    OnSetoption(line.c_str());
    const int32 atTheLoop = g_search.m_multiPV;
    for (const int mode : {MODE_THINKING, MODE_ANALYZE}) {
      g_search.m_multiPV = 1;
      Feed(mode, line);
      EXPECT_EQ(g_search.m_multiPV, atTheLoop) << line;
    }
  }
}

// Under xboard the commands that change the game end a thinking search with no move to play
// and wait in the queue; "?" still plays. Elsewhere "new" and "result" only stop.
TEST_F(InputTest, GameCommandsWhileThinkingUnderXboardCancelTheMove) {
  const struct {
    const char* line;
    bool cancelsUnderXboard;
    bool stopsElsewhere;
  } cases[] = {
      {"force", true, false},
      {"new", true, true},
      {"setboard 8/8/8/8/8/8/8/K1k5 w - - 0 1", true, false},
      {"undo", true, false},
      {"remove", true, false},
      {"result 1/2-1/2 {Draw}", true, true},
      {"?", false, true},
  };
  for (const int protocol : {PROTOCOL_XBOARD, PROTOCOL_CONSOLE, PROTOCOL_UCI}) {
    g_protocol = protocol;
    for (const auto& c : cases) {
      g_commandQueue.clear();
      g_search.m_moveCancelled = false;
      Feed(MODE_THINKING, c.line);
      const bool cancels = protocol == PROTOCOL_XBOARD && c.cancelsUnderXboard;
      EXPECT_EQ(g_search.m_stop, cancels || c.stopsElsewhere) << protocol << " " << c.line;
      EXPECT_EQ(g_search.m_moveCancelled, cancels) << protocol << " " << c.line;
      // Under UCI a line that does not stop the search waits for the command loop.
      const bool waits = protocol == PROTOCOL_UCI && !c.stopsElsewhere;
      EXPECT_EQ(Queue(),
                cancels || waits ? std::vector<std::string>{c.line} : std::vector<std::string>{})
          << protocol << " " << c.line;
    }
  }
}

// Under UCI a thinking search acts at once on "isready", "stop", "quit" and MultiPV only while
// no line waits before them; every other line waits for the command loop, and so does every
// line behind it.
TEST_F(InputTest, UnderUciLinesWaitTheirTurn) {
  g_protocol = PROTOCOL_UCI;
  g_commandQueue.clear();
  const struct {
    const char* line;
    const char* output;
    bool stop;
    int multiPV;
    size_t queued;  // the queue's length after the line
  } steps[] = {
      {"isready", "readyok\n", false, 1, 0},
      {"setoption name multipv value 2", "", false, 2, 0},
      {"position startpos moves e2e4", "", false, 2, 1},
      {"go depth 3", "", false, 2, 2},
      {"isready", "", false, 2, 3},
      {"setoption name MultiPV value 3", "", false, 2, 4},
      {"stop", "", false, 2, 5},
  };
  g_search.m_multiPV = 1;
  for (const auto& step : steps) {
    EXPECT_EQ(Feed(MODE_THINKING, step.line), step.output) << step.line;
    EXPECT_EQ(g_search.m_stop, step.stop) << step.line;
    EXPECT_EQ(g_search.m_multiPV, step.multiPV) << step.line;
    EXPECT_EQ(g_commandQueue.size(), step.queued) << step.line;
  }
  EXPECT_EQ(Queue(),
            (std::vector<std::string>{"position startpos moves e2e4", "go depth 3", "isready",
                                      "setoption name MultiPV value 3", "stop"}));
}

TEST_F(InputTest, BoardPrintsTheGamePosition) {
  CaptureStdout expected;
  g_pos.Print();
  const std::string board = expected.Text();
  EXPECT_EQ(Feed(MODE_ANALYZE, "board"), board);
  EXPECT_EQ(Feed(MODE_EPDTEST, "b"), board);
  EXPECT_FALSE(g_search.m_stop);
}

TEST_F(InputTest, ReadFromTheFirstNodeAndNothingAfterAStop) {
  g_search.m_iterPV.clear();
  Feed(MODE_THINKING, "stop");
  EXPECT_TRUE(g_search.m_stop);
  // After the stop the next line stays for the command loop.
  m_stdin.Write("isready\n");
  g_search.CheckInput();
  ASSERT_EQ(InputAvailable(), 1);
  std::string line;
  ASSERT_TRUE(ReadInput(line));
  EXPECT_EQ(line, "isready");
}

// A search polling during the thinking sees a line that came in one read with others.
TEST_F(InputTest, ThePollSeesLinesAlreadyRead) {
  m_stdin.Write("isready\nstop\n");
  g_search.m_mode = MODE_THINKING;
  CaptureStdout out;
  g_search.CheckInput();
  g_search.CheckInput();
  EXPECT_EQ(out.Text(), "readyok\n");
  EXPECT_TRUE(g_search.m_stop);
}

TEST_F(InputTest, QuitEndsTheProgramDuringASearch) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int mode : {MODE_THINKING, MODE_ANALYZE, MODE_EPDTEST}) {
    m_stdin.Write("quit\n");
    g_search.m_mode = mode;
    EXPECT_EXIT(g_search.CheckInput(), ::testing::ExitedWithCode(0), "") << mode;
    // The child consumed the line; the parent's pipe still holds it.
    std::string line;
    ASSERT_EQ(InputAvailable(), 1);
    ReadInput(line);
  }
}

TEST_F(InputTest, InfiniteUciSearchWaitsForStop) {
  g_protocol = PROTOCOL_UCI;
  g_search.m_infinite = true;
  // Mate in one ends the search by itself at depth 1.
  Position pos = FromFen("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
  m_stdin.Write("isready\nstop\nisready\n");
  CaptureStdout out;
  g_search.StartThinking(pos);
  const std::string text = out.Text();
  const size_t ready = text.find("readyok\n");
  ASSERT_NE(ready, std::string::npos) << text;
  EXPECT_NE(text.find("\nbestmove d1d8\n", ready), std::string::npos) << text;
  EXPECT_EQ(text.find("readyok", ready + 1), std::string::npos) << text;
  // The line after "stop" is left for the command loop.
  std::string line;
  ASSERT_EQ(InputAvailable(), 1);
  ASSERT_TRUE(ReadInput(line));
  EXPECT_EQ(line, "isready");

  // Without a legal move the answer waits as well.
  Position mated = FromFen("7k/5QQ1/8/8/8/8/8/K7 b - - 0 1");
  m_stdin.Write("stop\n");
  CaptureStdout out2;
  g_search.StartThinking(mated);
  EXPECT_EQ(out2.Text(), "info string 1-0 {White mates}\nbestmove 0000\n");
}

TEST_F(InputTest, QuitWhileWaitingEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  g_protocol = PROTOCOL_UCI;
  g_search.m_infinite = true;
  m_stdin.Write("quit\n");
  Position pos = FromFen("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
  EXPECT_EXIT(
      {
        g_search.StartThinking(pos);
        exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(InputTest, StoppedInfiniteSearchAnswersAtOnce) {
  // An analysis-like search from the start position stopped by "stop" after its first poll.
  g_protocol = PROTOCOL_UCI;
  g_search.m_infinite = true;
  Position pos = FromFen(STARTING_FEN);
  m_stdin.Write("stop\nisready\n");
  CaptureStdout out;
  g_search.StartThinking(pos);
  const std::string text = out.Text();
  EXPECT_NE(text.find("\nbestmove "), std::string::npos) << text;
  EXPECT_TRUE(g_search.m_stopByInput);
  std::string line;
  ASSERT_EQ(InputAvailable(), 1);
  ASSERT_TRUE(ReadInput(line));
  EXPECT_EQ(line, "isready");
}

}  // namespace
}  // namespace search_test
