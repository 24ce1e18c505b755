// The bench: a fixed set of positions searched to a fixed depth with a fresh table each; the
// node total is the search's signature, the speed its measure.
#include "base/io.h"
#include "search/search.h"

namespace {

// Node totals compare only between runs over this same list at the same depth.
const char* const BENCH_FENS[] = {
    // The perft test positions.
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bk4/p4pbp/n6n/3pP1r1/Q1P1P3/P1KP2Pp/7R/1RB2BN1 w - d6 0 24",
    "8/8/k7/1p6/p7/P7/3K4/7n b - - 0 78",
    // Openings.
    "rnbqkb1r/pp1ppppp/5n2/2p5/2P5/5N2/PP1PPPPP/RNBQKB1R w KQkq - 2 3",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/ppp1pppp/5n2/3p4/2PP4/8/PP2PPPP/RNBQKBNR w KQkq - 1 3",
    "rnbqkbnr/pp2pppp/3p4/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 3",
    // Middlegames.
    "r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 9",
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9",
    "r2qr1k1/1b1nbppp/p2p1n2/1p2p3/3PP3/P1N1BN1P/BPP2PP1/R2QR1K1 b - - 0 14",
    "2rq1rk1/pb2bppp/1pn1pn2/2pp4/3P4/1P2PNP1/PBPN1PBP/R2Q1RK1 w - - 4 11",
    // Endgames.
    "8/8/4k3/8/2K5/8/3P4/8 w - - 0 1",
    "8/5pk1/6p1/8/5P2/6P1/5K2/8 w - - 0 40",
    "8/8/2k5/8/3PK3/8/6r1/1R6 w - - 0 50",
    "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1",
    "8/8/8/4k3/8/8/8/4K2Q w - - 0 1",
    "6k1/5p2/6p1/8/7p/8/6PP/6K1 b - - 0 1",
    // Tactics.
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "2r3k1/pp3ppp/8/3N4/8/1P6/P4PPP/4R1K1 w - - 0 1",
    "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1",
    // Promotions.
    "8/P7/8/8/8/8/6k1/K7 w - - 0 1",
    "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "8/1P4k1/8/8/8/8/5p2/3K4 b - - 0 1",
};
// Taken from the array, so positions can be added or removed without touching a count.
const int BENCH_COUNT = int(sizeof(BENCH_FENS) / sizeof(BENCH_FENS[0]));

}  // namespace

// Expects a depth of at least 1: Unbounded() reads a depth limit of 0 as none, and without an
// input nothing could stop the search.
void RunBench(int depth) {
  Search& search = g_search;

  // A plain search: one line, full speed, no book, no report, no input.
  SearchSettings settings;
  // A book move would stand in for searching, and the total would then depend on the book.
  settings.m_ownBook = false;
  SearchLimits limits;
  limits.m_depth = depth;
  SearchReporter silent;

  U64 total = 0;
  const long long start = NowMilliseconds();
  Position pos;
  for (int i = 0; i < BENCH_COUNT; ++i) {
    pos.SetFEN(BENCH_FENS[i]);
    // Entries left by the previous position would change this one's node count, and a size set
    // elsewhere would too. The table keeps this size after the bench.
    g_tt.Resize(16);
    search.StartThinking(pos, limits, settings, silent, nullptr);
    // Counts the nodes of every thread, helpers included, so it must be read before the next
    // search begins.
    const U64 nodes = search.SearchedNodes();
    total += nodes;
    Out("position %2d/%d nodes %llu\n", i + 1, BENCH_COUNT, static_cast<unsigned long long>(nodes));
  }
  // The time also covers setting up each position, resizing the table and printing.
  const long long ms = NowMilliseconds() - start;

  // Multiplying first keeps the precision: 3000000 nodes in 1500 ms give 2000000. A run too short
  // for the clock (0 ms) counts as 1 ms, which avoids a division by zero.
  const unsigned long long nps = ms > 0 ? total * 1000 / U64(ms) : total * 1000;
  Out("%llu nodes %llu nps\n", static_cast<unsigned long long>(total), nps);
}
