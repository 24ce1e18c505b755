// Syzygy endgame tables: the folders in use and the probe limit, the win-draw-loss probe of the
// tree search and the ranking of the root moves by distance to zeroing (built with libfathom).
#pragma once

#include <string>
#include <vector>

#include "base/relaxed.h"
#include "board/position.h"
#include "movegen/move.h"

// The default and the highest probe limit, in men (kings included).
const int SYZYGY_PROBE_LIMIT_DEFAULT = 7;
const int SYZYGY_PROBE_LIMIT_MAX = 7;

// The most men a position may have to be probed: the probe limit capped by the largest table
// loaded; 0 without tables, and then nothing is ever probed.
extern Relaxed<int> g_tablebaseMen;

// Loads the tables of the folders named in path, separated by ':' (an empty path unloads
// them). A folder that cannot be read, a file the library refuses and the tables found are
// reported as notes ("info string" under UCI, "#" under xboard); the engine goes on with the
// folders it could read.
void SetSyzygyPath(const char* path);
const std::string& SyzygyPath();
// The probe limit, clamped to 0..SYZYGY_PROBE_LIMIT_MAX.
void SetSyzygyProbeLimit(int men);
int SyzygyProbeLimit();

// The win-draw-loss value of pos for the side to move, right after a capture or pawn move
// (the fifty-move count at zero): true with *score a win or loss score of the tablebase band
// for ply, or 0 for a draw (a win or loss that the fifty-move rule turns into a draw counts as
// one); false when pos is not probed or the probe fails.
bool ProbeTablebaseWDL(const Position& pos, int ply, int* score);

// Ranks the root moves of pos by the distance-to-zeroing tables, when pos has at most
// g_tablebaseMen men and no castling right: winning moves that keep the fifty-move count safe
// first, the quickest of them to a capture, pawn move or mate; then moves that keep a draw;
// against a loss the longest resistance. Of the candidates (every legal move when empty) the
// best ranked go to *best, and *score is their tablebase value (a score of the tablebase band
// for a win or loss, 0 for a draw). False, nothing changed, otherwise.
bool RankTablebaseRootMoves(const Position& pos, const std::vector<Move>& candidates,
                            std::vector<Move>* best, int* score);
