// The position: board, bitboards, counts, keys and the move history; FEN, printing, mirroring,
// making and unmaking moves, attack queries and the draw and game-end tests.
#pragma once

#include <vector>

#include "base/types.h"
#include "board/bitboards.h"
#include "movegen/move.h"

// Material values by piece code (kings count 0) and the phase increments by piece code.
extern const int VALUE[14];
extern const int DELTA[14];

inline uint8 FLIP(int sq) { return uint8(sq ^ 56); }

// Castling rights (bits 0-3) and has-castled marks (bits 4-7) of Position::Castlings().
enum : uint8 {
  CASTLE_WK = 1,
  CASTLE_WQ = 2,
  CASTLE_BK = 4,
  CASTLE_BQ = 8,
  CASTLED_WK = 0x10,
  CASTLED_WQ = 0x20,
  CASTLED_BK = 0x40,
  CASTLED_BQ = 0x80
};

class Position {
 public:
  // One history record per move or null move made and not yet taken back.
  struct Undo {
    Undo(uint8 castlings, uint8 ep, int fifty, U64 hash, Move mv, bool epCapture)
        : m_castlings(castlings),
          m_ep(ep),
          m_fifty(fifty),
          m_hash(hash),
          m_mv(mv),
          m_epCapture(epCapture) {}
    uint8 m_castlings;
    uint8 m_ep;
    int m_fifty;
    U64 m_hash;  // key before the move; not meaningful for a null move
    Move m_mv;   // 0 for a null move
    // True when the move captured en passant. A FEN may name any en-passant square, even an
    // occupied one, so the capture is recognised when it is made and remembered for unmaking.
    bool m_epCapture;
  };

  static U64 s_Zobrist[64][14];
  static uint32 s_ZobristPawn[64][14];
  static U64 s_Zobrist0;
  static void InitHashNumbers();

  void Clear();  // the empty board, white to move, no history
  bool SetFEN(const char* fen);
  char* FEN(char* out) const;  // 100 characters are enough
  void Print() const;
  void Mirror();

  // Makes a pseudo-legal move; false (position restored) when it leaves the own king attacked.
  bool MakeMove(Move mv);
  void UnmakeMove();
  void MakeNullMove();
  void UnmakeNullMove();

  bool IsAttacked(uint8 sq, uint8 side) const;
  U64 GetAttacks(uint8 to, uint8 side, U64 occ) const;
  bool InCheck() const { return IsAttacked(m_Kings[m_side], m_side ^ 1); }

  bool IsDraw() const;
  int GetRepetitions() const;
  bool HasLegalMove() const;
  bool GameOver(char* result) const;  // result buffer of at least 27 characters

  // Recomputes every redundant field from the board and compares: the debug check, asserted
  // after SetFEN, Mirror and every make and unmake in Debug builds.
  bool IsOk() const;

  U64 Bits(int piece) const { return m_bits[piece]; }
  U64 BitsAll(int colour) const { return m_bitsAll[colour]; }
  U64 Occupied() const { return m_bitsAll[WHITE] | m_bitsAll[BLACK]; }
  uint8 PieceAt(int sq) const { return m_board[sq]; }
  uint8 Castlings() const { return m_castlings; }
  int Count(int piece) const { return m_count[piece]; }
  uint8 EP() const { return m_ep; }
  int Fifty() const { return m_fifty; }
  U64 Hash() const { return m_hash; }
  uint32 PawnHash() const { return m_pawnHash; }
  uint8 King(int colour) const { return m_Kings[colour]; }
  int Material(int colour) const { return m_material[colour]; }
  int MatIndex(int colour) const { return m_matIndex[colour]; }
  int Ply() const { return m_ply; }
  uint8 Side() const { return m_side; }
  const std::vector<Undo>& Undos() const { return m_undos; }
  // Key of the transposition table and the book: Hash() ^ Castlings() ^ EP().
  U64 Key() const { return m_hash ^ m_castlings ^ m_ep; }

 private:
  // Puts a piece on an empty square, or removes the piece found there: board, bitboards,
  // both keys and the phase sum.
  void Put(int sq, int piece) {
    m_board[sq] = uint8(piece);
    Toggle(sq, piece);
    m_matIndex[piece & 1] += DELTA[piece];
  }
  void Remove(int sq, int piece) {
    m_board[sq] = NOPIECE;
    Toggle(sq, piece);
    m_matIndex[piece & 1] -= DELTA[piece];
  }
  void Toggle(int sq, int piece) {
    m_bits[piece] ^= BB_SINGLE[sq];
    m_bitsAll[piece & 1] ^= BB_SINGLE[sq];
    m_hash ^= s_Zobrist[sq][piece];
    m_pawnHash ^= s_ZobristPawn[sq][piece];
  }
  // Moves a piece between squares (the phase does not change); withKey false leaves the
  // position key alone (unmaking copies it back from the record). The pawn key changes only
  // for pawns.
  template <bool isPawn>
  void Shift(int from, int to, int piece, bool withKey) {
    const U64 both = BB_SINGLE[from] | BB_SINGLE[to];
    m_board[from] = NOPIECE;
    m_board[to] = uint8(piece);
    m_bits[piece] ^= both;
    m_bitsAll[piece & 1] ^= both;
    if (withKey) m_hash ^= s_Zobrist[from][piece] ^ s_Zobrist[to][piece];
    if (isPawn) m_pawnHash ^= s_ZobristPawn[from][piece] ^ s_ZobristPawn[to][piece];
  }
  void RecountMaterial();  // m_material and m_count from the board

  // Invariants after every public operation: m_bits[p] holds s exactly when m_board[s] = p;
  // m_bitsAll[c] is the union of colour c's piece sets; m_count, m_material and m_matIndex
  // are the sums over the board; m_Kings[c] is colour c's king square (0 without a king; it
  // names one king when a FEN gives a side two, and a captured king leaves it on the square
  // where it was taken);
  // m_hash and m_pawnHash are the keys of the placement and side to move.
  // A default-constructed position is the empty board, white to move.
  U64 m_bits[14] = {};
  U64 m_bitsAll[2] = {};
  uint8 m_board[64] = {};
  uint8 m_castlings = 0;
  int32 m_count[14] = {};
  uint8 m_ep = NO_SQUARE;
  int32 m_fifty = 0;
  U64 m_hash = 0;
  uint32 m_pawnHash = 0;
  uint8 m_Kings[2] = {};
  int32 m_material[2] = {};
  int32 m_matIndex[2] = {};
  int32 m_ply = 0;
  uint8 m_side = WHITE;
  std::vector<Undo> m_undos;
};

extern Position g_pos;
