// Input while searching: what a waiting line means to each kind of search, the MultiPV value
// read as at the command loop, that lines after a stop stay unread, "quit" during a search,
// and the wait of "go infinite" for "stop".
#include "frontend/search_input.h"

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
    g_pos.SetFEN(STARTING_FEN);
  }
  // Feeds one line to the input of a search of that kind; returns the output.
  std::string Feed(SearchKind kind, const std::string& line, SearchEvent* event,
                   bool pondering = false) {
    m_stdin.Write(line + "\n");
    CaptureStdout out;
    LineInput input(kind, pondering);
    *event = input.Poll();
    return out.Text();
  }
  std::vector<std::string> Queue() {
    return std::vector<std::string>(g_commandQueue.begin(), g_commandQueue.end());
  }
};

const SearchEvent::Kind NONE = SearchEvent::NONE, STOP = SearchEvent::STOP,
                        ABANDON = SearchEvent::ABANDON, QUIT = SearchEvent::QUIT,
                        MULTIPV = SearchEvent::SET_MULTIPV;

TEST_F(InputTest, LinesByKindOfSearch) {
  using Lines = std::vector<std::string>;
  const struct {
    SearchKind kind;
    const char* line;
    SearchEvent::Kind event;
    const char* output;
    Lines queued;
    int multiPV;
  } cases[] = {
      {SEARCH_THINKING, "isready", NONE, "readyok\n", {}, 1},
      {SEARCH_THINKING, "?", STOP, "", {}, 1},
      {SEARCH_THINKING, "stop", STOP, "", {}, 1},
      {SEARCH_THINKING, "st", NONE, "", {}, 1},  // "stop" needs four letters while thinking
      {SEARCH_THINKING, "new", STOP, "", {}, 1},
      {SEARCH_THINKING, "result 1-0", STOP, "", {}, 1},
      {SEARCH_THINKING, "quit", QUIT, "", {}, 1},
      {SEARCH_THINKING, "setoption name MultiPV value 4", MULTIPV, "", {}, 4},
      {SEARCH_THINKING,
       "setoption name MultiPV value",
       MULTIPV,  // refused: the number stays
       "MultiPV takes a whole number, not \"\"\n",
       {},
       1},
      {SEARCH_THINKING, "setoption name Hash value 4", NONE, "", {}, 1},
      {SEARCH_THINKING, "ping 7", NONE, "", {"ping 7"}, 1},  // answered after the move
      {SEARCH_THINKING, "e2e4", NONE, "", {}, 1},
      {SEARCH_THINKING, "time 100", NONE, "", {}, 1},
      {SEARCH_ANALYSIS, "e2e4", STOP, "", {"force", "e2e4", "analyze"}, 1},
      {SEARCH_ANALYSIS, "e2e5", STOP, "", {"force", "e2e5", "analyze"}, 1},  // refused later
      {SEARCH_ANALYSIS, "st", STOP, "", {}, 1},
      {SEARCH_ANALYSIS, "exit", STOP, "", {}, 1},
      {SEARCH_ANALYSIS, "quit", QUIT, "", {}, 1},
      {SEARCH_ANALYSIS, "new", STOP, "", {"new", "force", "analyze"}, 1},
      {SEARCH_ANALYSIS,
       "setboard 8/8/8/8/8/8/8/K1k5 w - - 0 1",
       STOP,
       "",
       {"setboard 8/8/8/8/8/8/8/K1k5 w - - 0 1", "analyze"},
       1},
      {SEARCH_ANALYSIS, "isready", NONE, "readyok\n", {}, 1},
      {SEARCH_ANALYSIS, "undo", STOP, "", {"undo", "analyze"}, 1},
      {SEARCH_ANALYSIS, "remove", STOP, "", {"remove", "analyze"}, 1},
      {SEARCH_ANALYSIS, "setoption name MultiPV value 3", MULTIPV, "", {}, 3},
      {SEARCH_ANALYSIS, "ping 3", NONE, "pong 3\n", {}, 1},  // answered at once
      {SEARCH_TEST, "exit", STOP, "", {}, 1},
      {SEARCH_TEST, "new", STOP, "", {}, 1},
      {SEARCH_TEST, "quit", QUIT, "", {}, 1},
      {SEARCH_TEST, "stop", NONE, "", {}, 1},
      {SEARCH_TEST, "isready", NONE, "", {}, 1},
  };
  for (const auto& c : cases) {
    g_commandQueue.clear();
    g_settings.m_multiPV = 1;
    SearchEvent event;
    const std::string out = Feed(c.kind, c.line, &event);
    EXPECT_EQ(event.m_kind, c.event) << c.kind << " " << c.line;
    EXPECT_EQ(out, c.output) << c.kind << " " << c.line;
    EXPECT_EQ(Queue(), c.queued) << c.kind << " " << c.line;
    EXPECT_EQ(g_settings.m_multiPV, c.multiPV) << c.line;
    if (event.m_kind == MULTIPV) {
      EXPECT_EQ(event.m_multiPV, c.multiPV) << c.line;
    }
  }
}

// A MultiPV value reads the same during a search as at the command loop: a leading number,
// saturated to the int range.
TEST_F(InputTest, MultiPVValueReadsAsAtTheCommandLoop) {
  for (const char* value : {"4", "4294967297", "-4294967297", "99999999999", "3x", "x"}) {
    const std::string line = std::string("setoption name MultiPV value ") + value;
    g_settings.m_multiPV = 1;
    OnSetoption(line.c_str());
    const int atTheLoop = g_settings.m_multiPV;
    for (const SearchKind kind : {SEARCH_THINKING, SEARCH_ANALYSIS}) {
      g_settings.m_multiPV = 1;
      SearchEvent event;
      Feed(kind, line, &event);
      EXPECT_EQ(g_settings.m_multiPV, atTheLoop) << line;
    }
  }
}

// Under xboard the commands that change the game abandon a thinking search (no move to play)
// and wait in the queue; "?" still plays. Elsewhere "new" and "result" only stop.
TEST_F(InputTest, GameCommandsWhileThinkingUnderXboardAbandonTheMove) {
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
      SearchEvent event;
      Feed(SEARCH_THINKING, c.line, &event);
      const bool cancels = protocol == PROTOCOL_XBOARD && c.cancelsUnderXboard;
      EXPECT_EQ(event.m_kind, cancels            ? ABANDON
                              : c.stopsElsewhere ? STOP
                                                 : NONE)
          << protocol << " " << c.line;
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
// line behind it. "ponderhit" acts only on a ponder search.
TEST_F(InputTest, UnderUciLinesWaitTheirTurn) {
  g_protocol = PROTOCOL_UCI;
  const struct {
    const char* line;
    const char* output;
    SearchEvent::Kind event;
    size_t queued;  // the queue's length after the line
  } steps[] = {
      {"isready", "readyok\n", NONE, 0},
      {"setoption name multipv value 2", "", MULTIPV, 0},
      {"position startpos moves e2e4", "", NONE, 1},
      {"go depth 3", "", NONE, 2},
      {"isready", "", NONE, 3},
      {"setoption name MultiPV value 3", "", NONE, 4},
      {"stop", "", NONE, 5},
  };
  for (const auto& step : steps) {
    SearchEvent event;
    EXPECT_EQ(Feed(SEARCH_THINKING, step.line, &event), step.output) << step.line;
    EXPECT_EQ(event.m_kind, step.event) << step.line;
    EXPECT_EQ(g_commandQueue.size(), step.queued) << step.line;
  }
  EXPECT_EQ(g_settings.m_multiPV, 2);
  EXPECT_EQ(Queue(),
            (std::vector<std::string>{"position startpos moves e2e4", "go depth 3", "isready",
                                      "setoption name MultiPV value 3", "stop"}));
  g_commandQueue.clear();
  for (const bool pondering : {false, true}) {
    SearchEvent event;
    Feed(SEARCH_THINKING, "ponderhit", &event, pondering);
    EXPECT_EQ(event.m_kind, pondering ? SearchEvent::PONDER_HIT : NONE);
    EXPECT_EQ(g_commandQueue.size(), pondering ? 0u : 1u);
    g_commandQueue.clear();
  }
}

TEST_F(InputTest, BoardPrintsTheGamePositionAndPostSwitchesTheThinkingOutput) {
  CaptureStdout expected;
  g_pos.Print();
  const std::string board = expected.Text();
  SearchEvent event;
  EXPECT_EQ(Feed(SEARCH_ANALYSIS, "board", &event), board);
  EXPECT_EQ(Feed(SEARCH_TEST, "b", &event), board);
  EXPECT_EQ(event.m_kind, NONE);
  Feed(SEARCH_THINKING, "nopost", &event);
  EXPECT_FALSE(g_post);
  Feed(SEARCH_ANALYSIS, "post", &event);
  EXPECT_TRUE(g_post);
}

// What each event does to a thinking search: bounded by a depth, or a ponder search holding
// a clock back; the end of input stops only a search that would not end by itself.
TEST_F(InputTest, EventsActOnTheSearch) {
  const struct {
    SearchEvent::Kind kind;
    bool ponder;
    bool stop, cancelled, quit, pondering;
    int hard;  // the hard limit after the event
  } cases[] = {
      {NONE, false, false, false, false, false, 0},
      {STOP, false, true, false, false, false, 0},
      {ABANDON, false, true, true, false, false, 0},
      {QUIT, false, true, true, true, false, 0},
      {SearchEvent::INPUT_ENDED, false, false, false, false, false, 0},
      {SearchEvent::INPUT_ENDED, true, true, false, false, true, 0},
      {SearchEvent::PONDER_HIT, false, false, false, false, false, 0},
      {SearchEvent::PONDER_HIT, true, false, false, false, false, 500},
  };
  for (const auto& c : cases) {
    SearchLimits limits = DepthLimit(c.ponder ? 0 : 3);
    limits.m_hard = c.ponder ? 500 : 0;
    limits.m_ponder = c.ponder;
    g_search.TakeRequest(limits, PlainSettings(), m_silent, nullptr);
    g_search.BeginSearch(FromFen(STARTING_FEN), MODE_THINKING);
    if (c.ponder) {
      g_search.m_ponderHard = g_search.m_hardLimit;
      g_search.m_hardLimit = 0;
    }
    SearchEvent event;
    event.m_kind = c.kind;
    g_search.OnEvent(event);
    EXPECT_EQ(g_search.m_stop, c.stop) << c.kind;
    EXPECT_EQ(g_search.m_stopByInput, c.stop) << c.kind;
    EXPECT_EQ(g_search.m_moveCancelled, c.cancelled) << c.kind;
    EXPECT_EQ(g_search.m_reporter == &m_silent, !c.quit) << c.kind;
    EXPECT_EQ(g_search.m_pondering, c.pondering) << c.kind;
    EXPECT_EQ(g_search.m_hardLimit, c.hard) << c.kind;
  }
  // The hit under xboard comes with the clock as it now stands; MultiPV changes at once.
  SearchLimits ponder;
  ponder.m_ponder = true;
  g_search.TakeRequest(ponder, PlainSettings(), m_silent, nullptr);
  g_search.BeginSearch(FromFen(STARTING_FEN), MODE_THINKING);
  SearchEvent hit;
  hit.m_kind = SearchEvent::PONDER_HIT;
  hit.m_limits = DepthLimit(7);
  hit.m_limits->m_hard = 900;
  g_search.OnEvent(hit);
  EXPECT_EQ(g_search.m_depthLimit, 7);
  EXPECT_EQ(g_search.m_hardLimit, 900);
  SearchEvent lines;
  lines.m_kind = MULTIPV;
  lines.m_multiPV = 5;
  g_search.OnEvent(lines);
  EXPECT_EQ(g_search.m_settings.m_multiPV, 5);
  EXPECT_FALSE(g_search.m_stop);
}

// A search polling during the thinking sees a line that came in one read with others, and
// reads nothing after a stop request: the next line stays for the command loop.
TEST_F(InputTest, ThePollSeesLinesAlreadyReadAndNothingAfterAStop) {
  m_stdin.Write("isready\nstop\nisready\n");
  LineInput input(SEARCH_THINKING, false);
  g_search.TakeRequest(SearchLimits(), PlainSettings(), m_silent, &input);
  g_search.BeginSearch(FromFen(STARTING_FEN), MODE_THINKING);
  CaptureStdout out;
  g_search.CheckInput();
  g_search.CheckInput();
  g_search.CheckInput();
  EXPECT_EQ(out.Text(), "readyok\n");
  EXPECT_TRUE(g_search.m_stop);
  EXPECT_TRUE(g_search.m_stopByInput);
  ASSERT_EQ(InputAvailable(), 1);
  std::string line;
  ASSERT_TRUE(ReadInput(line));
  EXPECT_EQ(line, "isready");
}

// "quit" during a search of each kind ends the program once the search has returned, with
// nothing printed after it.
TEST_F(InputTest, QuitEndsTheProgramAfterTheSearch) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int protocol : {PROTOCOL_UCI, PROTOCOL_XBOARD}) {
    g_protocol = protocol;
    m_stdin.Write("quit\n");
    Position pos = FromFen(STARTING_FEN);
    EXPECT_EXIT(
        {
          ThinkOnGame(pos, "go infinite");
          exit(3);
        },
        ::testing::ExitedWithCode(0), "")
        << protocol;
    std::string line;
    ASSERT_EQ(InputAvailable(), 1);
    ReadInput(line);
  }
  m_stdin.Write("quit\n");
  EXPECT_EXIT(
      {
        OnAnalyze("analyze");
        exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(InputTest, InfiniteUciSearchWaitsForStop) {
  g_protocol = PROTOCOL_UCI;
  // Mate in one ends the search by itself at depth 1.
  Position pos = FromFen("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
  m_stdin.Write("isready\nstop\nisready\n");
  const std::string text = ThinkOnGame(pos, "go infinite");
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
  EXPECT_EQ(ThinkOnGame(mated, "go infinite"), "info string 1-0 {White mates}\nbestmove 0000\n");
}

TEST_F(InputTest, QuitWhileWaitingEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  g_protocol = PROTOCOL_UCI;
  m_stdin.Write("quit\n");
  Position pos = FromFen("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
  EXPECT_EXIT(
      {
        ThinkOnGame(pos, "go infinite");
        exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(InputTest, StoppedInfiniteSearchAnswersAtOnce) {
  // An analysis-like search from the start position stopped by "stop" after its first poll.
  g_protocol = PROTOCOL_UCI;
  Position pos = FromFen(STARTING_FEN);
  m_stdin.Write("stop\nisready\n");
  const std::string text = ThinkOnGame(pos, "go infinite");
  EXPECT_NE(text.find("\nbestmove "), std::string::npos) << text;
  EXPECT_TRUE(g_search.m_stopByInput);
  std::string line;
  ASSERT_EQ(InputAvailable(), 1);
  ASSERT_TRUE(ReadInput(line));
  EXPECT_EQ(line, "isready");
}

}  // namespace
}  // namespace search_test
