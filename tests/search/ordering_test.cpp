// Move ordering values, the selection order, the history guard and static exchange values.
#include <gtest/gtest.h>

#include "tests/search/search_test_util.h"

namespace search_test {
namespace {

using OrderingTest = SearchTest;

const int HASH_BAND = 0x40000000, CAPTURE_BAND = 0x20000000;

TEST_F(OrderingTest, ValuesByBand) {
  Search& s = g_search;
  s.ClearHistory();
  s.ClearKillers();
  const Move pxq(E4, D5, PW, QB), bpxq(D5, E4, PB, QW), qxp(D1, D7, QW, PB);
  const Move hashAndKiller(G1, F3, NW), mateKiller(F1, C4, BW), killer(B1, C3, NW);
  const Move capture(C3, D5, NW, PB), withHistory(D1, H5, QW), failed(A2, A3, PW);
  const Move untried(H2, H3, PW), promotion(A7, A8, PW, 0, QW);
  s.m_histTry[QW][H5] = 8;
  s.m_histSuccess[QW][H5] = 6;
  s.m_histTry[PW][A3] = 5;
  s.m_histTry[PW][A8] = 3;
  s.m_histSuccess[PW][A8] = 1;
  s.m_histTry[NW][C3] = 4;
  s.m_histSuccess[NW][C3] = 1;
  const Move moves[] = {pxq,         bpxq,   qxp,     hashAndKiller, mateKiller, killer,
                        withHistory, failed, untried, promotion,     capture};
  MoveList list;
  list.Clear();
  for (Move mv : moves) list.Add(mv);
  const struct {
    Move hashMove, killer, mateKiller, otherPlyKiller;
    int values[11];
  } cases[] = {
      // The hash move wins over its killer band; killers of another ply do not count.
      {hashAndKiller,
       hashAndKiller,
       mateKiller,
       killer,
       {CAPTURE_BAND + 11998, CAPTURE_BAND + 11997, CAPTURE_BAND + 990, HASH_BAND, 0x18000000, 25,
        75, 0, 0, 33, CAPTURE_BAND + 1000 - NW}},
      // A capture that is also the killer keeps its capture value; the killer band.
      {0,
       killer,
       capture,
       hashAndKiller,
       {CAPTURE_BAND + 11998, CAPTURE_BAND + 11997, CAPTURE_BAND + 990, 0, 0, 0x10000000, 75, 0, 0,
        33, CAPTURE_BAND + 1000 - NW}},
  };
  for (const auto& c : cases) {
    s.m_killers[3] = c.killer;
    s.m_mateKillers[3] = c.mateKiller;
    s.m_killers[4] = c.otherPlyKiller;
    s.m_mateKillers[2] = c.otherPlyKiller;
    s.SetOrderValues(list, c.hashMove, 3);
    for (int i = 0; i < list.Size(); ++i) EXPECT_EQ(list[i].m_value, c.values[i]) << i;
  }

  // The capture search knows neither the hash move nor killers.
  s.SetOrderValuesQ(list);
  const int quiescence[11] = {
      CAPTURE_BAND + 11998,    CAPTURE_BAND + 11997, CAPTURE_BAND + 990, 0, 0, 25, 75, 0, 0, 33,
      CAPTURE_BAND + 1000 - NW};
  for (int i = 0; i < list.Size(); ++i) EXPECT_EQ(list[i].m_value, quiescence[i]) << i;
}

TEST_F(OrderingTest, HistoryRateOfLargeCountersIsExact) {
  Search& s = g_search;
  s.ClearHistory();
  s.m_histTry[NW][F3] = 40000000;
  s.m_histSuccess[NW][F3] = 30000000;  // 100 times this exceeds 32 bits
  MoveList list;
  list.Clear();
  list.Add(Move(G1, F3, NW));
  s.SetOrderValues(list, 0, 0);
  EXPECT_EQ(list[0].m_value, 75);
}

TEST_F(OrderingTest, HistoryIsHalvedBeforeItCouldOverflow) {
  Search& s = g_search;
  s.ClearHistory();
  const Move mv(G1, F3, NW);
  s.m_histTry[NW][F3] = HISTORY_LIMIT - 10;
  s.m_histSuccess[NW][F3] = 1000;
  s.m_histTry[PW][E4] = 41;
  s.m_histSuccess[PW][E4] = 7;
  s.AddHistoryTry(mv, 10);  // reaches the limit: nothing happens yet
  EXPECT_EQ(s.m_histTry[NW][F3], HISTORY_LIMIT);
  EXPECT_EQ(s.m_histTry[PW][E4], 41);
  s.AddHistoryTry(mv, 63);
  EXPECT_EQ(s.m_histTry[NW][F3], (HISTORY_LIMIT + 63) / 2);
  EXPECT_EQ(s.m_histSuccess[NW][F3], 500);
  EXPECT_EQ(s.m_histTry[PW][E4], 20);
  EXPECT_EQ(s.m_histSuccess[PW][E4], 3);
}

TEST(MoveSelection, GreatestValueFirstEqualValuesInListOrder) {
  MoveList list;
  list.Clear();
  const int values[] = {5, 9, 9, 1, 9};
  for (int i = 0; i < 5; ++i) {
    list.Add(Move(i, i + 8, PW));
    list[i].m_value = values[i];
  }
  const int expected[] = {1, 2, 4, 0, 3};  // original indices
  for (int n = 0; n < 5; ++n) EXPECT_EQ(list.GetNthBest(n).From(), expected[n]) << n;
}

TEST(StaticExchange, Values) {
  const struct {
    const char* fen;
    Move mv;
    int value;
  } cases[] = {
      // Pawn takes a pawn defended by a pawn: even.
      {"4k3/8/2p5/3p4/4P3/8/8/4K3 w - - 0 1", Move(E4, D5, PW, PB), 0},
      // Queen takes a pawn defended by a pawn.
      {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", Move(D1, D5, QW, PB), 100 - 1200},
      // Promotion on an undefended square.
      {"8/P7/8/8/8/8/k7/4K3 w - - 0 1", Move(A7, A8, PW, 0, QW), 1100},
      // ... or by a knight, or by the king.
      {"4k3/8/8/3p4/8/4n3/8/3QK3 w - - 0 1", Move(D1, D5, QW, PB), 100 - 1200},
      {"8/8/3k4/3p4/8/8/8/3QK3 w - - 0 1", Move(D1, D5, QW, PB), 100 - 1200},
      // An undefended knight.
      {"4k3/8/8/3n4/8/8/8/3RK3 w - - 0 1", Move(D1, D5, RW, NB), 400},
      // A rook taking a defended pawn loses, unless a second rook stands behind it.
      {"3r2k1/8/8/3p4/8/8/3R4/6K1 w - - 0 1", Move(D2, D5, RW, PB), 100 - 600},
      {"3r2k1/8/8/3p4/8/8/3R4/3R2K1 w - - 0 1", Move(D2, D5, RW, PB), 100},
      // The king never captures into a defended square.
      {"4k3/8/8/8/8/4b3/3p4/4K3 w - - 0 1", Move(E1, D2, KW, PB), 100 - 20000},
      // Black captures.
      {"4k3/8/8/3q4/4P3/8/8/4K3 b - - 0 1", Move(D5, E4, QB, PW), 100},
      {"4k3/8/8/3q4/4P3/5P2/8/4K3 b - - 0 1", Move(D5, E4, QB, PW), 100 - 1200},
      // A quiet move to an attacked square loses the piece.
      {"4k3/8/8/8/2p5/8/8/1N2K3 w - - 0 1", Move(B1, D3, NW), -400},
      // En passant: only the capturing pawn leaves the occupancy, so the rook behind the
      // captured pawn's square stays blocked.
      {"3rk3/8/8/3pP3/8/8/8/3RK3 w - d6 0 1", Move(E5, D6, PW, PB), 0},
  };
  for (const auto& c : cases) {
    Position pos;
    ASSERT_TRUE(pos.SetFEN(c.fen)) << c.fen;
    EXPECT_EQ(Search::SEE(pos, c.mv), c.value) << c.fen;
  }
}

}  // namespace
}  // namespace search_test
