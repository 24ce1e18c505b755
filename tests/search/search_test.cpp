// The tree searches, the root and thinking: mates, draws, the depth limit, fail-low reports,
// the time extension, the window reopened after a failed iteration, multi-line root windows,
// game-end answers and determinism.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>
#include <vector>

#include "eval/evaluate.h"
#include "movegen/generate.h"
#include "tests/search/search_test_util.h"

namespace search_test {
namespace {

using TreeTest = SearchTest;
using ThinkingTest = SearchTest;

const char* const FAIL_LOW_FEN = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";

// A FEN of the kind the reader accepts but no game reaches: any number of kings per side
// (none, one or several), pawns on the first and last rows, the side not to move in check,
// castling rights without king or rook, any en-passant square, and stray characters.
std::string OddFen(std::mt19937& rng) {
  auto below = [&rng](int n) { return int(rng() % unsigned(n)); };
  std::string board(64, '1');
  auto place = [&](char piece) {
    for (int tries = 0; tries < 64; ++tries) {
      const int sq = below(64);
      if (board[sq] != '1') continue;
      board[sq] = piece;
      return;
    }
  };
  const int kingCounts[] = {0, 1, 1, 1, 2, 2, 2, 3};
  for (char king : {'K', 'k'})
    for (int n = kingCounts[below(8)]; n > 0; --n) place(king);
  for (int n = below(16); n > 0; --n) place("PNBRQpnbrq"[below(10)]);
  std::string fen;
  for (int row = 0; row < 8; ++row) {
    fen += board.substr(row * 8, 8);
    if (row < 7) fen += '/';
  }
  // Now and then a stray character, an overfull row or a row cut short.
  if (below(4) == 0) fen.insert(size_t(below(int(fen.size()))), 1, "x9/Kp0"[below(6)]);
  fen += below(2) ? " w " : " b ";
  const char* rights[] = {"-", "KQkq", "Kq", "Q"};
  fen += rights[below(4)];
  if (below(3) == 0) {
    fen += " -";
  } else {
    fen += ' ';
    fen += char('a' + below(8));
    fen += char('1' + below(8));
  }
  return fen + " " + std::to_string(below(120)) + " " + std::to_string(1 + below(90));
}

// The legal moves of pos from one of its generators, as texts in generation order.
std::vector<std::string> LegalMoves(Position pos, bool evasions) {
  MoveList list;
  if (evasions)
    GenCheckEvasions(list, pos);
  else
    GenAllMoves(list, pos);
  std::vector<std::string> moves;
  for (int i = 0; i < list.Size(); ++i) {
    if (!pos.MakeMove(list[i].m_mv)) continue;
    pos.UnmakeMove();
    moves.push_back(Long(list[i].m_mv));
  }
  std::sort(moves.begin(), moves.end());
  return moves;
}

TEST_F(ThinkingTest, MatesAreFoundAndPlayedAtTheirDepth) {
  const struct {
    const char* fen;
    const char* move;
    int plies;
  } cases[] = {
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8", 1},
      {"3r2k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "d8d1", 1},
      {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", "d5f6", 3},
      {"5rk1/1p1q2bp/p2pN1p1/2pP2Bn/2P3P1/1P6/P4QKP/5R2 w - - 1 1", "f2f8", 3},
      {"6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - - 0 1", "g2g1", 3},
      {"r1b3kr/ppp1Bp1p/1b6/n2P4/2p3q1/2Q2N2/P4PPP/RN2R1K1 w - - 1 1", "c3h8", 5},
  };
  for (const auto& c : cases) {
    Position pos = FromFen(c.fen);
    const Position root = pos;
    const Move played = Think(pos, SearchLimits()).m_move;
    // The mate ends the deepening after the iteration that proves it; the next one is begun
    // and discarded.
    EXPECT_EQ(g_search.m_iterDepth, c.plies + 1) << c.fen;
    ASSERT_FALSE(g_search.m_iterPV.empty());
    EXPECT_EQ(Long(g_search.m_iterPV[0]), c.move) << c.fen;
    EXPECT_EQ(Long(played), c.move) << c.fen;
    // The root entry holds the exact mate score.
    g_search.m_pos = root;
    HashEntry entry;
    ASSERT_TRUE(g_search.ProbeHash(&entry));
    EXPECT_EQ(entry.m_flags & HASH_TYPE_BITS, HASH_EXACT);
    EXPECT_EQ(entry.m_score, CHECKMATE_SCORE - c.plies) << c.fen;
    EXPECT_EQ(entry.m_mv, g_search.m_iterPV[0]);
  }
}

TEST_F(ThinkingTest, DepthOnePlaysTheDepthOneMove) {
  Position pos =
      FromFen("r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10");
  const Position root = pos;

  // The move of a single full-window iteration of depth 1.
  g_search.BeginSearch(root, MODE_THINKING);
  g_search.m_iterPV.clear();
  const int s = g_search.AlphaBetaRoot(-INFINITE_SCORE, INFINITE_SCORE, 1);
  ASSERT_GT(s, -INFINITE_SCORE);
  const Move depthOne = g_search.m_PV[0][0];
  const U64 depthOneNodes = g_search.m_nodes;

  g_tt.Resize(16);
  const std::string out = ThinkOnGame(pos, "go depth 1");
  EXPECT_EQ(Long(pos.Undos().back().m_mv), Long(depthOne));
  EXPECT_EQ(g_search.m_iterDepth, 2);          // depth 2 was begun and discarded
  EXPECT_GT(g_search.m_nodes, depthOneNodes);  // its first nodes count
  EXPECT_NE(out.find("\nmove " + Long(depthOne) + "\n\n"), std::string::npos) << out;
  // The FEN line, one thinking line, the move.
  EXPECT_EQ(out.find("\nr4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -\n\n"),
            0u)
      << out;
  EXPECT_NE(out.find("\n  1 "), std::string::npos) << out;
  EXPECT_EQ(out.find("\n  2 "), std::string::npos) << out;
}

TEST_F(ThinkingTest, FailLowIsReportedWithThePreviousDepthAndSearchedAgain) {
  Position pos = FromFen(FAIL_LOW_FEN);
  const std::string out = ThinkOnGame(pos, "go depth 5");
  // Depth 5 fails low: the line of depth 4 is shown again with "?" after its first move (and
  // its check mark), then depth 5 is searched with the window reopened below.
  EXPECT_NE(out.find("\n  4        26 "), std::string::npos) << out;
  EXPECT_NE(out.find(" 1. Rxf4+? Kg3 2. Rf7 "), std::string::npos) << out;
  const size_t failLow = out.find("Rxf4+?");
  ASSERT_NE(failLow, std::string::npos);
  EXPECT_NE(out.find("\n  5 ", failLow), std::string::npos) << out;
}

TEST_F(ThinkingTest, FailedIterationsLengthenTheTimeOnALongClock) {
  Position start = FromFen(FAIL_LOW_FEN);
  const struct {
    int rest, hard, soft, hardAfter, softAfter;
  } cases[] = {
      {1000000, 50000, 40000, 75000, 65000},
      // Ten times the hard limit is beyond 32 bits: no extension.
      {2000000000, 1500000000, 1500000000, 1500000000, 1500000000},
      // The soft limit stops at the int range.
      {2000000000, 1000, INT_MAX, 1500, INT_MAX},
      // Not ten times the hard limit left.
      {100000, 10000, 5000, 10000, 5000},
  };
  for (const auto& c : cases) {
    g_tt.Resize(16);
    SearchLimits limits = DepthLimit(5);
    limits.m_restTime = c.rest;
    limits.m_hard = c.hard;
    limits.m_soft = c.soft;
    Think(start, limits);
    EXPECT_EQ(g_search.m_hardLimit, c.hardAfter) << c.hard;
    EXPECT_EQ(g_search.m_softLimit, c.softAfter) << c.soft;
  }
}

TEST_F(ThinkingTest, SearchesAreDeterministic) {
  const char* fens[] = {STARTING_FEN, FAIL_LOW_FEN,
                        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"};
  for (const char* fen : fens) {
    U64 nodes[2];
    std::string moves[2];
    for (int run = 0; run < 2; ++run) {
      g_tt.Resize(16);
      const ThinkingResult result = Think(FromFen(fen), DepthLimit(6));
      nodes[run] = g_search.m_nodes;
      moves[run] = Long(result.m_move);
    }
    EXPECT_EQ(nodes[0], nodes[1]) << fen;
    EXPECT_EQ(moves[0], moves[1]) << fen;
  }
}

TEST_F(ThinkingTest, GameOverAnswers) {
  const struct {
    const char* fen;
    int protocol;
    const char* output;  // exact, or null when a search runs
  } cases[] = {
      {"7k/5QQ1/8/8/8/8/8/K7 b - - 0 1", PROTOCOL_CONSOLE, "1-0 {White mates}\n"},
      {"7k/5QQ1/8/8/8/8/8/K7 b - - 0 1", PROTOCOL_XBOARD, "1-0 {White mates}\n"},
      {"7k/5QQ1/8/8/8/8/8/K7 b - - 0 1", PROTOCOL_UCI,
       "info string 1-0 {White mates}\nbestmove 0000\n"},
      {"k7/8/1Q6/8/8/8/8/K7 b - - 0 1", PROTOCOL_UCI,
       "info string 1/2-1/2 {Draw: stalemate}\nbestmove 0000\n"},
      {"8/8/4k3/8/8/3NK3/8/8 w - - 0 1", PROTOCOL_CONSOLE, "1/2-1/2 {Draw: material}\n"},
      {"8/8/4k3/8/8/3NK3/8/8 w - - 0 1", PROTOCOL_UCI, nullptr},
  };
  for (const auto& c : cases) {
    g_protocol = c.protocol;
    Position pos = FromFen(c.fen);
    const std::string out = ThinkOnGame(pos, "go depth 2");
    if (c.output) {
      EXPECT_EQ(out, c.output) << c.fen;
      EXPECT_EQ(pos.Ply(), FromFen(c.fen).Ply());
    } else {
      // Insufficient material under UCI: searched and answered as usual; the position stays
      // as it was given.
      EXPECT_NE(out.find("info multipv 1 depth 2 "), std::string::npos) << out;
      EXPECT_NE(out.find("\nbestmove "), std::string::npos) << out;
      EXPECT_EQ(pos.Ply(), FromFen(c.fen).Ply());
    }
  }
}

// Whatever a FEN holds, thinking ends with a legal move, or with no move when the game is
// over. In check the evasion generator finds exactly the legal moves the full generator
// finds, so the game-end test and the search agree; a second king of the side in check
// answers it like any other piece.
TEST_F(ThinkingTest, EveryPositionTheFenReaderAcceptsGetsAMoveOrAResult) {
  // Two Black kings, the one on e8 in check: only the other king can take the pawn.
  Position twoKings = FromFen("3kk3/3P4/4K3/8/8/8/8/5R2 b - - 0 1");
  EXPECT_EQ(LegalMoves(twoKings, true), std::vector<std::string>{"d8d7"});
  std::mt19937 rng(12);
  int inCheck = 0, over = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string fen = OddFen(rng);
    Position pos;
    if (!pos.SetFEN(fen.c_str())) continue;
    const std::vector<std::string> legal = LegalMoves(pos, false);
    if (pos.InCheck()) {
      ++inCheck;
      EXPECT_EQ(LegalMoves(pos, true), legal) << fen;
    }
    char result[64];
    const bool gameOver = pos.GameOver(result);
    over += gameOver;
    SearchLimits limits;
    limits.m_nodes = 2000;
    const Move played = Think(pos, limits).m_move;
    if (gameOver) {
      EXPECT_EQ(played, Move(0)) << fen;
      continue;
    }
    EXPECT_NE(std::find(legal.begin(), legal.end(), Long(played)), legal.end()) << fen;
  }
  // The sample holds enough of both kinds.
  EXPECT_GT(inCheck, 300);
  EXPECT_GT(over, 100);
}

TEST_F(ThinkingTest, NodeLimitOfOneStopsRightAfterDepthOne) {
  SearchLimits limits;
  limits.m_nodes = 1;
  EXPECT_NE(Think(FromFen(STARTING_FEN), limits).m_move, Move(0));
  EXPECT_EQ(g_search.m_iterDepth, 2);
}

// Under UCI a search cut off inside an iteration adds a line with the counts it reached; one
// that ends after a report adds none.
TEST_F(ThinkingTest, TheLastUciLineShowsTheNodesSearched) {
  g_protocol = PROTOCOL_UCI;
  const struct {
    const char* goLine;
    U64 nodes;
    bool cut;
  } cases[] = {{"go nodes 30000", 30000, true}, {"go depth 5", 0, false}};
  for (const auto& c : cases) {
    Position pos =
        FromFen("r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10");
    const std::string out = ThinkOnGame(pos, c.goLine);
    // The nodes on the last info line and on the last line of a move.
    const size_t move = out.find("bestmove ");
    ASSERT_NE(move, std::string::npos) << out;
    const size_t last = out.rfind("\ninfo ", move - 1) + 1;
    const size_t pv = out.rfind("info multipv", move);
    ASSERT_NE(pv, std::string::npos) << out;
    auto nodesAt = [&out](size_t at) {
      return strtoull(out.c_str() + out.find(" nodes ", at) + 7, nullptr, 10);
    };
    // Only a search cut off inside an iteration has a line after its last report, with the
    // nodes it searched up to the limit.
    EXPECT_EQ(nodesAt(last) != nodesAt(pv), c.cut) << out;
    if (c.cut) {
      EXPECT_EQ(nodesAt(last), g_search.m_nodes) << out;
      EXPECT_GE(g_search.m_nodes, c.nodes);
    }
  }
}

// Positions whose first iteration takes seconds (nine queens a side) or far longer (the
// capture search of 64 pawns runs some fifty plies deep): the hard limit and the input stop it
// and the best root move searched so far is played, or the first legal move while its search
// is still under way.
TEST_F(ThinkingTest, TheHardLimitAndTheInputStopTheFirstIteration) {
  const char* const fens[] = {
      "4k3/1q2q1q1/2q2q2/1q3Q2/2qq4/QQ1QQQ1q/Q5Q1/4K1Q1 w - - 0 1",
      "pppppppp/pppppppp/pppppppp/pppppppp/PPPPPPPP/PPPPPPPP/PPPPPPPP/PPPPPPPP w - - 0 1",
  };
  for (const char* fen : fens) {
    for (const bool byInput : {false, true}) {
      Position pos = FromFen(fen);
      const std::vector<std::string> legal = LegalMoves(pos, false);
      if (byInput) m_stdin.Write("stop\n");
      const long long start = NowMilliseconds();
      ThinkOnGame(pos, byInput ? "go infinite" : "go movetime 100");
      EXPECT_LT(NowMilliseconds() - start, 1000) << fen;
      EXPECT_TRUE(g_search.m_iterPV.empty()) << fen;
      ASSERT_EQ(pos.Ply(), 1) << fen;
      const Move played = pos.Undos().back().m_mv;
      EXPECT_EQ(played, g_search.m_PV[0][0]) << fen;
      EXPECT_NE(std::find(legal.begin(), legal.end(), Long(played)), legal.end()) << fen;
      // Stopped by the input, the search ends at the first poll.
      if (byInput) {
        EXPECT_EQ(g_search.m_nodes, INPUT_POLL_NODES) << fen;
      }
    }
  }
}

TEST_F(ThinkingTest, AFailedIterationIsSearchedAgainWithTheWindowReopenedAsAsked) {
  // A window of one point either side fails often. Depth 5 fails high; reopened above only,
  // its second search fails low under the old lower bound and takes a third; reopened on
  // both sides, the second search is exact.
  const struct {
    WindowReopen reopen;
    const char* iterations;
  } cases[] = {
      {REOPEN_FAILING_SIDE, "1:731 2:731 3:731 4?:730 4:694 5!:695 5?:693 5:684 6!:685 "},
      {REOPEN_BOTH_SIDES, "1:731 2:731 3:731 4?:730 4:694 5!:695 5:684 6!:685 "},
  };
  const int aspiration = g_search.m_aspiration;
  for (const auto& c : cases) {
    g_tt.Clear();
    g_search.BeginSearch(FromFen("rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"),
                         MODE_THINKING);
    g_search.m_aspiration = 2;
    std::string seen;
    g_search.Deepen(c.reopen, [&seen](const IterationResult& iteration) {
      seen += std::to_string(iteration.m_depth) + iteration.m_sign + ":" +
              std::to_string(iteration.m_score) + " ";
      return iteration.m_depth < 6;  // false ends the deepening at once
    });
    EXPECT_EQ(seen, c.iterations) << c.reopen;
    EXPECT_EQ(g_search.m_iterDepth, 5);  // lowered after the failure at depth 6, not raised
    EXPECT_FALSE(g_search.m_stop);
  }
  g_search.m_aspiration = aspiration;
}

TEST_F(TreeTest, TerminalScores) {
  Search& s = g_search;
  const struct {
    const char* fen;
    int ply;
    int score;
  } cases[] = {
      {"7k/5QQ1/8/8/8/8/8/K7 b - - 0 1", 3, 3 - CHECKMATE_SCORE},  // checkmated
      {"k7/8/1Q6/8/8/8/8/K7 b - - 0 1", 3, 0},                     // stalemate
      {"4k3/8/8/8/8/8/8/QQQ1K3 w - - 100 80", 1, 0},               // fifty moves
      {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", 1, 0},                    // insufficient material
  };
  for (const auto& c : cases) {
    s.BeginSearch(FromFen(c.fen), MODE_THINKING);
    EXPECT_EQ(s.AlphaBeta(-INFINITE_SCORE, INFINITE_SCORE, 2, c.ply, false), c.score) << c.fen;
  }
  // The capture search knows mate, and stands pat in a stalemate.
  s.BeginSearch(FromFen(cases[0].fen), MODE_THINKING);
  EXPECT_EQ(s.AlphaBetaQ(-INFINITE_SCORE, INFINITE_SCORE, 5, 0), 5 - CHECKMATE_SCORE);
  const Position stalemate = FromFen(cases[1].fen);
  s.BeginSearch(stalemate, MODE_THINKING);
  EXPECT_EQ(s.AlphaBetaQ(-INFINITE_SCORE, INFINITE_SCORE, 5, 0),
            Evaluate(stalemate, -INFINITE_SCORE, INFINITE_SCORE));
  // Nothing is searched beyond the last ply.
  s.BeginSearch(FromFen(STARTING_FEN), MODE_THINKING);
  EXPECT_EQ(s.AlphaBeta(-INFINITE_SCORE, INFINITE_SCORE, 3, MAX_PLY, false), 0);
  EXPECT_EQ(s.AlphaBetaQ(-INFINITE_SCORE, INFINITE_SCORE, MAX_PLY, 0), 0);
  EXPECT_EQ(s.m_nodes, 2u);
}

TEST_F(TreeTest, RepetitionScoresZeroExceptRightAfterANullMove) {
  Search& s = g_search;
  Position pos = FromFen("4k3/8/8/8/8/8/8/QQQ1K3 w - - 0 1");
  Play(pos, "e1f2 e8f8 f2e1 f8e8");
  ASSERT_EQ(pos.GetRepetitions(), 2);
  s.BeginSearch(pos, MODE_THINKING);
  EXPECT_EQ(s.AlphaBeta(-INFINITE_SCORE, INFINITE_SCORE, 2, 1, false), 0);
  s.BeginSearch(pos, MODE_THINKING);
  EXPECT_GT(s.AlphaBeta(-INFINITE_SCORE, INFINITE_SCORE, 2, 1, true), 1000);
}

TEST_F(TreeTest, MultiPVSearchesEveryRootMoveWithAWidenedWindow) {
  Search& s = g_search;
  const Position root = FromFen(STARTING_FEN);
  s.BeginSearch(root, MODE_THINKING);
  s.m_settings.m_multiPV = 3;
  s.AlphaBetaRoot(-5, 1000, 1);  // widened by a queen on both sides
  // Every move's score is exact, also far outside the window: the score of the capture
  // search after the move.
  int outside = 0;
  for (int i = 0; i < 20; ++i) {
    const MultiPVEntry& entry = s.m_rootPVs[i];
    ASSERT_FALSE(entry.m_pv.empty()) << i;
    Position child = root;
    ASSERT_TRUE(child.MakeMove(entry.m_pv[0]));
    const int score = entry.m_score;
    s.BeginSearch(child, MODE_THINKING);
    EXPECT_EQ(score, -s.AlphaBetaQ(-INFINITE_SCORE, INFINITE_SCORE, 1, 0)) << Long(entry.m_pv[0]);
    outside += score <= -5;
  }
  EXPECT_GT(outside, 0);
  EXPECT_TRUE(s.m_rootPVs[20].m_pv.empty());
  EXPECT_EQ(s.m_rootPVs[20].m_score, -INFINITE_SCORE);
}

// Each root move's score is marked by where it lies in the window of that move's own search:
// what the report prints after "lowerbound" or "upperbound".
TEST_F(TreeTest, RootScoresAtTheEndsOfTheirWindowAreBounds) {
  Search& s = g_search;
  const Position root = FromFen(STARTING_FEN);
  const auto run = [&](int alpha, int beta, int multiPV) {
    s.BeginSearch(root, MODE_THINKING);
    g_tt.Clear();
    s.m_settings.m_multiPV = multiPV;
    s.AlphaBetaRoot(alpha, beta, 2);
  };
  // Failing low: every move's score is an upper bound.
  run(500, 600, 1);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(s.m_rootPVs[i].m_bound, HASH_ALPHA) << i;
  // Failing high: the first move cuts off with a lower bound.
  run(-600, -500, 1);
  EXPECT_EQ(s.m_rootPVs[0].m_bound, HASH_BETA);
  EXPECT_TRUE(s.m_rootPVs[1].m_pv.empty());
  // Inside: the best move is exact; the others are bounds unless searched again.
  run(-INFINITE_SCORE, INFINITE_SCORE, 1);
  int best = 0;
  for (int i = 1; i < 20; ++i) {
    if (s.m_rootPVs[i].m_score > s.m_rootPVs[best].m_score) best = i;
  }
  EXPECT_EQ(s.m_rootPVs[best].m_bound, HASH_EXACT);
  int bounds = 0;
  for (int i = 0; i < 20; ++i) bounds += s.m_rootPVs[i].m_bound == HASH_ALPHA;
  EXPECT_GT(bounds, 0);
  // Several lines: the window widened by a queen holds every score of this position.
  run(500, 600, 3);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(s.m_rootPVs[i].m_bound, HASH_EXACT) << i;
}

TEST_F(TreeTest, OnlyTheFirst127RootMovesKeepALine) {
  Search& s = g_search;
  // 218 legal moves.
  s.BeginSearch(FromFen("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1"), MODE_THINKING);
  s.AlphaBetaRoot(-INFINITE_SCORE, INFINITE_SCORE, 1);
  EXPECT_FALSE(s.m_rootPVs[126].m_pv.empty());
  EXPECT_TRUE(s.m_rootPVs[127].m_pv.empty());
  EXPECT_EQ(s.m_rootPVs[127].m_score, -INFINITE_SCORE);
}

}  // namespace
}  // namespace search_test
