// The transposition table: sizes, the stored form of mate scores, the replacement rule and the
// key a move leads to.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "frontend/options.h"
#include "tests/search/search_test_util.h"
#include "tests/support/test_support.h"

// A failed allocation must come back as a null pointer, also under the address sanitizer.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace search_test {
namespace {

using TTTest = SearchTest;

TEST_F(TTTest, SizesFollowTwentyFourBytesPerEntry) {
  const struct {
    double mb;
    U64 entries;
  } cases[] = {{32, 1398101}, {1, 43690}, {16, 699050}, {0, 1}, {0.00001, 1}, {-5, 1}};
  for (const auto& c : cases) {
    g_tt.Resize(c.mb);
    EXPECT_EQ(g_tt.Size(), c.entries) << c.mb << " MB";
  }
}

TEST_F(TTTest, SizeLineIsPrintedOutsideUci) {
  {
    CaptureStdout out;
    ResizeHash(32);
    EXPECT_EQ(out.Text(), "main hash:  1398101 nodes = 31.999992 MB\n");
  }
  g_protocol = PROTOCOL_UCI;
  CaptureStdout out;
  ResizeHash(1);
  EXPECT_EQ(out.Text(), "");
  EXPECT_EQ(g_tt.Size(), 43690u);
}

TEST_F(TTTest, FailedAllocationKeepsThePreviousTable) {
  g_tt.Resize(1);
  const HashSlot* before = g_tt.Slots();
  for (double mb : {1e9, 1e30}) {
    CaptureStdout out;
    g_tt.Resize(mb);
    EXPECT_NE(out.Text().find("Not enough memory"), std::string::npos) << mb;
    EXPECT_EQ(g_tt.Slots(), before);
    EXPECT_EQ(g_tt.Size(), 43690u);
  }
  // The engine still searches with it.
  EXPECT_NE(Think(FromFen(STARTING_FEN), DepthLimit(2)).m_move, Move(0));
}

TEST_F(TTTest, MateScoresAreStoredAsDistanceFromTheNode) {
  const struct {
    int score, ply, stored, readPly, read;
  } cases[] = {
      {32759, 4, 32763, 2, 32761},  // mate 5 plies below both nodes
      {-32759, 4, -32763, 2, -32761}, {32768, 0, 32768, 5, 32763},
      {32719, 10, 32729, 10, 32719},  // edge of the band
      {32718, 4, 32718, 2, 32718},    // outside the band: unchanged
      {-32718, 4, -32718, 2, -32718}, {123, 7, 123, 1, 123},
  };
  g_search.m_pos = FromFen(STARTING_FEN);
  for (const auto& c : cases) {
    g_tt.Clear();
    g_search.RecordHash(Move(E2, E4, PW), 5, c.score, HASH_EXACT, c.ply);
    HashEntry entry;
    ASSERT_TRUE(g_search.ProbeHash(&entry));
    EXPECT_EQ(entry.m_score, c.stored) << c.score;
    EXPECT_EQ(Search::ScoreFromHash(entry.m_score, c.readPly), c.read) << c.score;
  }
}

TEST_F(TTTest, ReplacementRuleWithinOneSearch) {
  const struct {
    uint8 oldType;
    int oldDepth;
    uint8 newType;
    int newDepth;
    bool replaced;
  } cases[] = {
      {0, 0, HASH_ALPHA, -3, true},          {HASH_ALPHA, 5, HASH_ALPHA, 4, false},
      {HASH_ALPHA, 5, HASH_ALPHA, 5, true},  {HASH_ALPHA, 9, HASH_BETA, 1, true},
      {HASH_ALPHA, 9, HASH_EXACT, 1, true},  {HASH_BETA, 5, HASH_ALPHA, 9, false},
      {HASH_BETA, 5, HASH_BETA, 4, false},   {HASH_BETA, 5, HASH_BETA, 5, true},
      {HASH_BETA, 9, HASH_EXACT, 1, true},   {HASH_EXACT, 5, HASH_BETA, 9, false},
      {HASH_EXACT, 5, HASH_ALPHA, 9, false}, {HASH_EXACT, 5, HASH_EXACT, 4, false},
      {HASH_EXACT, 5, HASH_EXACT, 5, true},
  };
  g_search.m_pos = FromFen(STARTING_FEN);
  const Move oldMove(E2, E4, PW), newMove(D2, D4, PW);
  for (const auto& c : cases) {
    g_tt.Clear();
    if (c.oldType) g_search.RecordHash(oldMove, int8(c.oldDepth), 10, c.oldType, 0);
    g_search.RecordHash(newMove, int8(c.newDepth), 20, c.newType, 0);
    HashEntry entry;
    ASSERT_TRUE(g_search.ProbeHash(&entry));
    const bool replaced = entry.m_mv == newMove;
    EXPECT_EQ(replaced, c.replaced)
        << int(c.oldType) << "/" << c.oldDepth << " <- " << int(c.newType) << "/" << c.newDepth;
    if (replaced) {
      EXPECT_EQ(entry.m_flags, c.newType | g_tt.Age());
      EXPECT_EQ(entry.m_depth, c.newDepth);
    }
  }
}

TEST_F(TTTest, EntriesOfAnEarlierSearchAlwaysGiveWay) {
  g_search.m_pos = FromFen(STARTING_FEN);
  g_tt.Clear();
  g_search.RecordHash(Move(E2, E4, PW), 9, 10, HASH_EXACT, 0);
  g_tt.AdvanceAge();
  g_search.RecordHash(0, 1, -5, HASH_ALPHA, 0);
  HashEntry entry;
  ASSERT_TRUE(g_search.ProbeHash(&entry));
  EXPECT_EQ(entry.m_mv, Move(0));  // the empty move is stored too
  EXPECT_EQ(entry.m_depth, 1);
  EXPECT_EQ(entry.m_score, -5);
  EXPECT_EQ(entry.m_flags, HASH_ALPHA | g_tt.Age());
}

TEST_F(TTTest, OneEntryTableStillSearches) {
  g_tt.Resize(0);
  ASSERT_EQ(g_tt.Size(), 1u);
  const Position pos =
      FromFen("r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10");
  EXPECT_NE(Think(pos, DepthLimit(5)).m_move, Move(0));
  EXPECT_FALSE(g_search.m_iterPV.empty());
}

TEST_F(TTTest, EveryThinkingSearchAdvancesTheAge) {
  const Position start = FromFen(STARTING_FEN);
  for (int i = 0; i < 17; ++i) {
    const uint8 before = g_tt.Age();
    Think(start, DepthLimit(1));
    EXPECT_EQ(g_tt.Age(), (before + 1) % 16);
  }
}

// A slot whose words come from two stores (as when two threads write it at once) is no entry
// of either position; each store alone is found whole.
TEST_F(TTTest, TornSlotIsNoEntry) {
  g_tt.Resize(0);  // one slot
  HashSlot& slot = const_cast<HashSlot&>(*g_tt.Slots());
  const U64 key = 0x123456789ABCDEFULL;
  g_tt.Store(key, Move(E2, E4, PW), 7, 35, HASH_EXACT);
  const HashSlot first = slot;
  g_tt.AdvanceAge();
  g_tt.Store(key, Move(D2, D4, PW), 3, -20, HASH_BETA);
  const HashSlot second = slot;
  HashEntry entry;
  ASSERT_TRUE(g_tt.Probe(key, &entry));
  EXPECT_EQ(entry.m_mv, Move(D2, D4, PW));
  EXPECT_EQ(entry.m_score, -20);
  const HashSlot torn[] = {{first.m_check, second.m_data, second.m_score},
                           {second.m_check, first.m_data, second.m_score},
                           {second.m_check, second.m_data, first.m_score},
                           {first.m_check, first.m_data, second.m_score}};
  for (const HashSlot& mixed : torn) {
    slot = mixed;
    EXPECT_FALSE(g_tt.Probe(key, &entry));
  }
  slot = first;
  ASSERT_TRUE(g_tt.Probe(key, &entry));
  EXPECT_EQ(entry.m_mv, Move(E2, E4, PW));
  EXPECT_EQ(entry.m_depth, 7);
  EXPECT_EQ(entry.m_score, 35);
}

// Threads storing and probing one slot: every entry found is one that was stored for its key
// (here the move and score are worked out from the key; an exact entry of equal depth always
// replaces).
TEST_F(TTTest, EntriesFoundWhileThreadsStoreAreWhole) {
  g_tt.Resize(0);
  const auto moveOf = [](U64 key) { return Move(uint32(key >> 40) & 0x3FFFFFF); };
  const auto scoreOf = [](U64 key) { return int(key % 60001) - 30000; };
  std::atomic<int> wrong{0}, found{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      U64 key = 0x9E3779B97F4A7C15ULL * U64(t + 1);
      for (int i = 0; i < 200000; ++i) {
        key = key * 6364136223846793005ULL + 1442695040888963407ULL;
        const U64 k = key | 1;  // never the key of the cleared slot
        g_tt.Store(k, moveOf(k), 5, scoreOf(k), HASH_EXACT);
        HashEntry entry;
        if (!g_tt.Probe(k, &entry)) continue;
        ++found;
        if (entry.m_mv != moveOf(k) || entry.m_score != scoreOf(k)) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(found, 0);
}

// Every move MakeMove accepts, d plies deep from pos: KeyAfter names the key it leads to.
void ExpectKeysAfter(Position& pos, int d, const std::string& fen) {
  MoveList list;
  GenAllMoves(list, pos);
  for (int i = 0; i < list.Size(); ++i) {
    const Move mv = list[i].m_mv;
    const U64 predicted = Search::KeyAfter(pos, mv);
    if (!pos.MakeMove(mv)) continue;
    ASSERT_EQ(predicted, pos.Key()) << fen << " " << Long(mv);
    if (d > 1) ExpectKeysAfter(pos, d - 1, fen);
    pos.UnmakeMove();
  }
}

TEST(KeyAfter, NamesTheKeyOfEveryMoveMade) {
  std::vector<std::string> fens = tavik_test::PerftFens();
  ASSERT_FALSE(fens.empty());
  // En passant with the square occupied or the pawn missing, castling rights without rooks,
  // pawns on the last ranks, castling that gives up both rights.
  for (const char* odd :
       {"4k3/8/3p4/4P3/8/8/8/4K3 w - d6 0 1", "4k3/8/8/3pP3/8/8/8/4K3 w - e6 0 1",
        "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1",
        "P3k3/8/8/8/8/8/8/p3K3 w - a1 0 1", "r3k2r/1P6/8/8/8/8/1p6/R3K2R b KQkq - 0 1"})
    fens.push_back(odd);
  for (const std::string& fen : fens) {
    Position pos = FromFen(fen);
    ExpectKeysAfter(pos, 2, fen);
  }
}

}  // namespace
}  // namespace search_test
