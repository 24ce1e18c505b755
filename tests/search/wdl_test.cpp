// The win/draw/loss model over the whole range of scores and material: shares that are per
// mille and sum to 1000, a win share that never falls as the score rises, the two sides'
// shares mirrored, and certainty for mate scores.
#include "search/wdl.h"

#include <gtest/gtest.h>

#include "search/search.h"
#include "tests/support/positions.h"

namespace {

using tavik_test::FromFen;

// From bare kings to more than the initial material (two extra queens).
const char* const FENS[] = {
    "4k3/8/8/8/8/8/8/4K3 w - - 0 1",
    "4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1",
    "6k1/5ppp/8/8/8/8/r4PPP/3R2K1 w - - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R1BQKB1R w KQ - 0 8",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "qqbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQk - 0 1",
};

TEST(Wdl, SharesAreConsistentOverEveryScoreAndMaterial) {
  for (const char* fen : FENS) {
    SCOPED_TRACE(fen);
    const Position pos = FromFen(fen);
    WdlShares previous = WdlOf(-40000, pos);
    for (int score = -40000; score <= 40000; score += score < -3000 || score >= 3000 ? 1000 : 5) {
      const WdlShares s = WdlOf(score, pos);
      ASSERT_TRUE(s.m_win >= 0 && s.m_draw >= 0 && s.m_loss >= 0) << score;
      ASSERT_EQ(s.m_win + s.m_draw + s.m_loss, 1000) << score;
      ASSERT_GE(s.m_win, previous.m_win) << score;
      ASSERT_LE(s.m_loss, previous.m_loss) << score;
      const WdlShares mirrored = WdlOf(-score, pos);
      ASSERT_NEAR(s.m_win, mirrored.m_loss, 1) << score;
      previous = s;
    }
    EXPECT_EQ(WdlOf(0, pos).m_win, WdlOf(0, pos).m_loss);
    EXPECT_GT(WdlOf(1000, pos).m_win, 900);
  }
}

TEST(Wdl, MateScoresAreCertain) {
  const Position pos = FromFen(FENS[4]);
  for (int score : {CHECKMATE_SCORE - 1, MATE_BAND, CHECKMATE_SCORE}) {
    const WdlShares win = WdlOf(score, pos), loss = WdlOf(-score, pos);
    EXPECT_EQ(win.m_win, 1000) << score;
    EXPECT_EQ(loss.m_loss, 1000) << score;
  }
}

}  // namespace
