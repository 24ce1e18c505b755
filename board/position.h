// The position: board, bitboards, counts, keys and the move history; FEN, printing, mirroring,
// making and unmaking moves, attack queries and the draw and game-end tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

#include "base/types.h"
#include "board/bitboards.h"
#include "movegen/move.h"

// Material values by piece code (kings count 0): the one definition of the piece values,
// which the evaluation, the exchange evaluation and the move ordering read.
inline constexpr int VALUE[14] = {0, 0, 100, 100, 400, 400, 400, 400, 600, 600, 1200, 1200, 0, 0};
// The phase increments by piece code.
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

// Castling rights kept by a move from or to each square when the kings start on e1 and e8
// and the rooks in the corners.
inline constexpr std::array<uint8, 64> STANDARD_CASTLING_EFFECT = {
    0xF7, 0xFF, 0xFF, 0xFF, 0xF3, 0xFF, 0xFF, 0xFB,  //
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
    0xFD, 0xFF, 0xFF, 0xFF, 0xFC, 0xFF, 0xFF, 0xFE};

class Position {
 public:
  // The scalar state: everything but the board and the bitboards, in two halves of 32 bytes,
  // the fields that any move may change and the sums, which only captures and promotions
  // change. Each history record keeps a copy; taking a move back copies back the first half,
  // and the sums too after a capture or promotion.
  struct alignas(32) State {
    U64 m_hash = 0;          // key of the placement and side to move
    uint32 m_pawnHash = 0;   // key of the pawns
    int32 m_fifty = 0;       // plies since the last capture or pawn move
    int32 m_ply = 0;         // plies of the game before this position
    uint8 m_castlings = 0;   // rights and has-castled marks
    uint8 m_ep = NO_SQUARE;  // en-passant square or NO_SQUARE
    uint8 m_kings[2] = {};   // king squares
    uint8 m_side = WHITE;    // side to move
    // InCheck() of this position once asked (-1 until then): making a move or a null move
    // forgets it, taking one back brings back that of the position restored.
    mutable int8 m_inCheck = -1;
    // The sums, from byte 32.
    alignas(32) int32 m_material[2] = {};  // material values by colour
    int32 m_matIndex[2] = {};              // phase sums by colour
    uint8 m_count[14] = {};                // pieces by code

    // The copies take whole halves, padding included: they are then whole vector moves that
    // never overlap, and the next copy reads them straight back from the store buffer
    // (overlapping moves of just the fields stall there).
    void CopyFrom(const State& other) { memcpy(this, &other, sizeof(State)); }
    void CopyChangingFrom(const State& other) { memcpy(this, &other, 32); }  // the first half
  };
  static_assert(sizeof(State) == 64 && offsetof(State, m_material) == 32,
                "the state is copied in whole vector moves, each half on its own");

  // One history record per move or null move made and not yet taken back.
  struct Undo {
    State m_state;  // the state before the move
    Move m_mv;      // 0 for a null move
    // True when the move captured en passant. A FEN may name any en-passant square, even an
    // occupied one, so the capture is recognised when it is made and remembered for unmaking.
    bool m_epCapture;
  };

  // The records, oldest first. Pushing and popping move a pointer to the top; growing the
  // storage is out of line. A copy has its own storage and its pointers into it.
  class History {
   public:
    History() = default;
    History(const History& other) { *this = other; }
    History& operator=(const History& other) {
      const size_t n = other.size();
      m_records = other.m_records;
      m_top = m_records.data() + n;
      m_end = m_records.data() + m_records.size();
      return *this;
    }
    bool empty() const { return m_top == m_records.data(); }
    size_t size() const { return size_t(m_top - m_records.data()); }
    const Undo& back() const { return m_top[-1]; }
    const Undo* begin() const { return m_records.data(); }
    const Undo* end() const { return m_top; }
    // The new record, filled in by the caller field by field (a record copied whole from a
    // temporary just written would be read back through the store buffer).
    Undo& Push() {
      if (m_top == m_end) Grow();
      return *m_top++;
    }
    void Pop() { --m_top; }
    void Clear() { m_top = m_records.data(); }

   private:
    [[gnu::noinline]] void Grow();  // doubles the storage
    std::vector<Undo> m_records;    // the storage; the records are those before m_top
    Undo* m_top = nullptr;          // past the last record
    Undo* m_end = nullptr;          // past the storage
  };

  // Keys by square and piece, by square for the two pawn codes (the pawn key), and the key of
  // Black to move.
  static U64 s_Zobrist[64][14];
  static uint32 s_ZobristPawn[64][14];
  static U64 s_ZobristSide;
  static void InitHashNumbers();

  void Clear();  // the empty board, white to move, no history
  bool SetFEN(const char* fen);
  char* FEN(char* out) const;  // 100 characters are enough
  void Print() const;
  void Mirror();

  // Makes a pseudo-legal move; false (position restored) when it leaves the own king attacked.
  // Only moves from the squares of exposing (see ExposingSquares) and en-passant captures
  // are tested; the default tests every move. Defined in board/makemove.h and inlined into
  // every caller.
  [[gnu::always_inline]] inline bool MakeMove(Move mv, U64 exposing = ~U64(0));
  // Takes back the last move made, which the caller names: mv must be the last record's move.
  [[gnu::always_inline]] inline void UnmakeMove(Move mv);
  // Takes back the last move made, if any.
  [[gnu::always_inline]] inline void UnmakeMove();
  [[gnu::always_inline]] inline void MakeNullMove();
  [[gnu::always_inline]] inline void UnmakeNullMove();

  bool IsAttacked(uint8 sq, uint8 side) const;
  U64 GetAttacks(uint8 to, uint8 side, U64 occ) const;
  bool InCheck() const {
    if (m_st.m_inCheck < 0) m_st.m_inCheck = IsAttacked(m_st.m_kings[m_st.m_side], m_st.m_side ^ 1);
    return m_st.m_inCheck != 0;
  }
  // The from-squares of the side to move whose moves may leave its king attacked: the king
  // and each sole blocker between it and an enemy slider; every square when inCheck
  // (InCheck()) or when the side has not exactly one king, on its named square.
  U64 ExposingSquares(bool inCheck) const;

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
  uint8 Castlings() const { return m_st.m_castlings; }
  // The rook square of castling right 1 << right (0 white short, 1 white long, 2 and 3 black).
  uint8 CastlingRook(int right) const { return m_castlingRook[right]; }
  // The castling rights and has-castled marks kept by a move from or to sq.
  uint8 CastlingEffect(int sq) const { return m_castlingEffect[sq]; }
  // True when a right is held with a king off e1/e8 or a rook off its corner (Chess960): every
  // castling is then generated as Move::CastlingByRook.
  bool CastlesByRook() const { return m_castlesByRook; }
  int Count(int piece) const { return m_st.m_count[piece]; }
  uint8 EP() const { return m_st.m_ep; }
  int Fifty() const { return m_st.m_fifty; }
  U64 Hash() const { return m_st.m_hash; }
  uint32 PawnHash() const { return m_st.m_pawnHash; }
  uint8 King(int colour) const { return m_st.m_kings[colour]; }
  int Material(int colour) const { return m_st.m_material[colour]; }
  int MatIndex(int colour) const { return m_st.m_matIndex[colour]; }
  int Ply() const { return m_st.m_ply; }
  uint8 Side() const { return m_st.m_side; }
  const History& Undos() const { return m_undos; }
  // Key of the transposition table and the book: Hash() ^ Castlings() ^ EP().
  U64 Key() const { return m_st.m_hash ^ m_st.m_castlings ^ m_st.m_ep; }

 private:
  // Board and bitboards only: a piece appears on an empty square, leaves its square, or moves
  // to an empty square. Unmaking uses these alone; the keys and sums come back with the state.
  void SetPiece(int sq, int piece) {
    const U64 bit = BB_SINGLE[sq];
    m_board[sq] = uint8(piece);
    m_bits[piece] ^= bit;
    m_bitsAll[piece & 1] ^= bit;
  }
  void ClearPiece(int sq, int piece) {
    const U64 bit = BB_SINGLE[sq];
    m_board[sq] = NOPIECE;
    m_bits[piece] ^= bit;
    m_bitsAll[piece & 1] ^= bit;
  }
  void MovePiece(int from, int to, int piece) {
    const U64 both = BB_SINGLE[from] | BB_SINGLE[to];
    m_board[from] = NOPIECE;
    m_board[to] = uint8(piece);
    m_bits[piece] ^= both;
    m_bitsAll[piece & 1] ^= both;
  }
  // The same with both keys and the phase sum.
  void Put(int sq, int piece) {
    SetPiece(sq, piece);
    ToggleKeys(sq, piece);
    m_st.m_matIndex[piece & 1] += DELTA[piece];
  }
  void Remove(int sq, int piece) {
    ClearPiece(sq, piece);
    ToggleKeys(sq, piece);
    m_st.m_matIndex[piece & 1] -= DELTA[piece];
  }
  void ToggleKeys(int sq, int piece) {
    m_st.m_hash ^= s_Zobrist[sq][piece];
    m_st.m_pawnHash ^= s_ZobristPawn[sq][piece];
  }
  void RecountMaterial();                              // m_material and m_count from the board
  void ReadCastlingRight(char letter);                 // one letter of a FEN's castling field
  char* WriteCastlingRight(int right, char* p) const;  // the letter of a right held
  // The castling effect table and m_castlesByRook from the rights, rook squares and kings.
  void SetCastlingSquares();
  // Castling (Move::Castling): the king to g or c and the rook to f or d of their rank, with
  // the keys and the has-castled mark; and back, board and bitboards only.
  void Castle(Move mv);
  void Uncastle(Move mv);

  // Invariants after every public operation: m_bits[p] holds s exactly when m_board[s] = p;
  // m_bitsAll[c] is the union of colour c's piece sets; m_count, m_material and m_matIndex
  // are the sums over the board; m_kings[c] is colour c's king square (0 without a king; it
  // names one king when a FEN gives a side two, and a captured king leaves it on the square
  // where it was taken);
  // m_hash and m_pawnHash are the keys of the placement and side to move; a right held has
  // its rook square in m_castlingRook, and the rights clear by m_castlingEffect when the king
  // or that rook leaves its square or is captured there (the table keeps bits 4-7).
  // A default-constructed position is the empty board, white to move.
  U64 m_bits[14] = {};
  U64 m_bitsAll[2] = {};
  uint8 m_board[64] = {};
  State m_st;
  History m_undos;
  std::array<uint8, 64> m_castlingEffect = STANDARD_CASTLING_EFFECT;
  uint8 m_castlingRook[4] = {H1, A1, H8, A8};
  bool m_castlesByRook = false;
};

#include "board/makemove.h"
