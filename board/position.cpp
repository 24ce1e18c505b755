// The position's data: clearing, setting from FEN, writing FEN, printing, mirroring, and the
// consistency check that recomputes every redundant field from the board.
#include "board/position.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>

#include "base/io.h"
#include "base/numbers.h"
#include "board/notation.h"

const int DELTA[14] = {0, 0, 0, 0, 3, 3, 3, 3, 5, 5, 10, 10, 0, 0};

static const char PIECE_CHARS[] = "-?PpNnBbRrQqKk";

void Position::Clear() { *this = Position(); }

void Position::History::Grow() {
  const size_t n = size();
  m_records.resize(m_records.empty() ? 64 : 2 * m_records.size());
  m_top = m_records.data() + n;
  m_end = m_records.data() + m_records.size();
}

void Position::RecountMaterial() {
  memset(m_st.m_count, 0, sizeof(m_st.m_count));
  m_st.m_material[WHITE] = m_st.m_material[BLACK] = 0;
  for (int sq = 0; sq < 64; ++sq) {
    int p = m_board[sq];
    if (p == NOPIECE) continue;
    ++m_st.m_count[p];
    m_st.m_material[p & 1] += VALUE[p];
  }
}

// The FEN's counters are read up to this bound, so that no arithmetic on them can overflow.
static const long long FEN_COUNTER_LIMIT = 1000000000LL;

namespace {

// The back rank's first square (the a-file) of a colour.
int BackRank(int colour) { return colour == WHITE ? A1 : A8; }

// The index of the castling right of a colour on a wing (Position::CastlingRook).
int RightIndex(int colour, bool longSide) { return 2 * colour + longSide; }

}  // namespace

// One letter of the FEN's castling field: K, Q, k or q (X-FEN: the outermost rook on that
// side of the king on its back rank; the corner without one, as in standard chess) or a file
// letter (Shredder-FEN, or X-FEN where the outermost rook is not meant: the rook on that file,
// with the king on its back rank). Other letters are passed over.
void Position::ReadCastlingRight(char letter) {
  const int colour = (letter >= 'a' && letter <= 'z') ? BLACK : WHITE;
  const char upper = char(colour == BLACK ? letter - 'a' + 'A' : letter);
  const int rank = BackRank(colour), king = m_st.m_kings[colour], rook = RW | colour;
  const bool kingHome = m_board[king] == (KW | colour) && (king & 56) == rank;
  int sq = -1;
  bool longSide = upper == 'Q';
  if (upper == 'K' || upper == 'Q') {
    const int step = longSide ? 1 : -1;
    for (int s = rank + (longSide ? 0 : 7); kingHome && s != king; s += step) {
      if (m_board[s] == rook) {
        sq = s;
        break;
      }
    }
    if (sq < 0) sq = rank + (longSide ? 0 : 7);
  } else if (upper >= 'A' && upper <= 'H') {
    sq = rank + (upper - 'A');
    if (!kingHome || m_board[sq] != rook) return;
    longSide = sq < king;
  } else {
    return;
  }
  const int right = RightIndex(colour, longSide);
  m_st.m_castlings |= uint8(1 << right);
  m_castlingRook[right] = uint8(sq);
}

void Position::SetCastlingSquares() {
  m_castlingEffect.fill(0xFF);
  m_castlesByRook = false;
  for (int right = 0; right < 4; ++right) {
    if (!(m_st.m_castlings & (1 << right))) continue;
    const int colour = right / 2, rank = BackRank(colour), rook = m_castlingRook[right];
    const int home = rank + 4, corner = rank + (right & 1 ? 0 : 7);
    // A king off its back rank has no castling; its rights then stay with e1 or e8.
    int king = m_st.m_kings[colour];
    if (m_board[king] != (KW | colour) || (king & 56) != rank) king = home;
    m_castlingEffect[rook] &= uint8(~(1 << right));
    m_castlingEffect[king] &= uint8(~(3 << (2 * colour)));
    if (king != home || rook != corner) m_castlesByRook = true;
  }
}

namespace {

// The squares of a castling: the king's and the rook's, before and after.
struct CastlingSquares {
  int king, rook, kingTo, rookTo;
  explicit CastlingSquares(Move mv) {
    king = mv.From();
    const int rank = king & 56;
    const bool shortSide = mv.IsShortCastling();
    rook = mv.IsCastlingByRook() ? mv.To() : rank + (shortSide ? 7 : 0);
    kingTo = rank + (shortSide ? 6 : 2);
    rookTo = rank + (shortSide ? 5 : 3);
  }
};

}  // namespace

void Position::Castle(Move mv) {
  const CastlingSquares sq(mv);
  const int side = mv.Piece() & 1, kingPiece = KW | side, rookPiece = RW | side;
  ClearPiece(sq.king, kingPiece);
  ClearPiece(sq.rook, rookPiece);
  SetPiece(sq.kingTo, kingPiece);
  SetPiece(sq.rookTo, rookPiece);
  m_st.m_hash ^= s_Zobrist[sq.king][kingPiece] ^ s_Zobrist[sq.kingTo][kingPiece] ^
                 s_Zobrist[sq.rook][rookPiece] ^ s_Zobrist[sq.rookTo][rookPiece];
  m_st.m_castlings |= uint8((mv.IsShortCastling() ? CASTLED_WK : CASTLED_WQ) << (2 * side));
  if (m_st.m_kings[side] == sq.king) m_st.m_kings[side] = uint8(sq.kingTo);
}

void Position::Uncastle(Move mv) {
  const CastlingSquares sq(mv);
  const int side = mv.Piece() & 1, kingPiece = KW | side, rookPiece = RW | side;
  ClearPiece(sq.kingTo, kingPiece);
  ClearPiece(sq.rookTo, rookPiece);
  SetPiece(sq.king, kingPiece);
  SetPiece(sq.rook, rookPiece);
}

bool Position::SetFEN(const char* fen) {
  if (strnlen(fen, 5) <= 4) return false;
  Clear();

  std::string buf = fen;
  char* fields[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  int numFields = 0;
  for (char* p = &buf[0]; *p && numFields < 6;) {
    while (*p == ' ') ++p;
    if (!*p) break;
    fields[numFields++] = p;
    while (*p && *p != ' ') ++p;
    if (*p) *p++ = 0;
  }

  // Placement, from a8 onwards.
  if (fields[0]) {
    int i = 0;
    for (const char* c = fields[0]; *c && i < 64; ++c) {
      const char* letter = strchr(PIECE_CHARS + 2, *c);
      if (letter && *c) {
        int piece = int(letter - PIECE_CHARS);
        Put(i, piece);
        if (piece == KW) m_st.m_kings[WHITE] = uint8(i);
        if (piece == KB) m_st.m_kings[BLACK] = uint8(i);
        ++i;
      } else if (*c >= '1' && *c <= '8') {
        i += *c - '0';
      } else if (*c == '/') {
        if (i % 8 != 0) i = (i / 8 + 1) * 8;
      }
    }
  }

  // The remaining fields; parsing stops at an unreadable side field.
  if (fields[1] && (fields[1][0] == 'w' || fields[1][0] == 'b')) {
    if (fields[1][0] == 'b') {
      m_st.m_side = BLACK;
      m_st.m_hash ^= s_ZobristSide;
    }
    if (fields[2]) {
      for (const char* c = fields[2]; *c; ++c) ReadCastlingRight(*c);
    }
    if (fields[3]) m_st.m_ep = StrToSquare(fields[3]);
    if (fields[4]) {
      m_st.m_fifty = int(std::clamp(ReadLong(fields[4]), 0LL, FEN_COUNTER_LIMIT));
    }
    if (fields[5]) {
      long long ply = 2 * std::clamp(ReadLong(fields[5]), 0LL, FEN_COUNTER_LIMIT) -
                      (m_st.m_side == WHITE ? 2 : 1);
      m_st.m_ply = ply < 0 ? 0 : int(ply);
    }
  }

  RecountMaterial();
  SetCastlingSquares();
  assert(IsOk());
  return true;
}

// K or Q when the rook is the outermost on its side (X-FEN), else its file letter, always
// the file letter in Chess960 mode (Shredder-FEN); lower case for Black.
char* Position::WriteCastlingRight(int right, char* p) const {
  const int colour = right / 2, rook = m_castlingRook[right],
            corner = BackRank(colour) + (right & 1 ? 0 : 7);
  bool outermost = true;
  for (int s = corner; s != rook; s += right & 1 ? 1 : -1) outermost &= m_board[s] != (RW | colour);
  char letter = g_chess960 || !outermost ? char('A' + Col(rook)) : (right & 1 ? 'Q' : 'K');
  *p++ = colour == BLACK ? char(letter - 'A' + 'a') : letter;
  return p;
}

char* Position::FEN(char* out) const {
  char* p = out;
  for (int row = 0; row < 8; ++row) {
    int empty = 0;
    for (int col = 0; col < 8; ++col) {
      int piece = m_board[row * 8 + col];
      if (piece == NOPIECE) {
        ++empty;
        continue;
      }
      if (empty) *p++ = char('0' + empty);
      empty = 0;
      *p++ = PIECE_CHARS[piece];
    }
    if (empty) *p++ = char('0' + empty);
    if (row < 7) *p++ = '/';
  }
  *p++ = ' ';
  *p++ = m_st.m_side == WHITE ? 'w' : 'b';
  *p++ = ' ';
  if ((m_st.m_castlings & 0x0F) == 0) *p++ = '-';
  for (int right = 0; right < 4; ++right) {
    if (m_st.m_castlings & (1 << right)) p = WriteCastlingRight(right, p);
  }
  *p++ = ' ';
  SquareToStr(m_st.m_ep, p);
  return out;
}

void Position::Print() const {
  Out("\n");
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 8; ++col) {
      int piece = m_board[row * 8 + col];
      Out(" ");
      if (piece != NOPIECE && (piece & 1) == WHITE) Highlight(1);
      Out("%c", PIECE_CHARS[piece]);
      Highlight(0);
    }
    Out("\n");
  }
  if (!m_undos.empty()) {
    Out("\n ");
    char text[16];
    for (const Undo& undo : m_undos) Out("%s ", MoveToStrLong(undo.m_mv, text));
    Out("\n ");
  }
  Out("\n");
}

void Position::Mirror() {
  Position old = *this;
  Clear();
  for (int sq = 0; sq < 64; ++sq) {
    int piece = old.m_board[sq];
    if (piece == NOPIECE) continue;
    int mirrored = piece ^ 1;
    Put(FLIP(sq), mirrored);
    if (mirrored == KW) m_st.m_kings[WHITE] = FLIP(sq);
    if (mirrored == KB) m_st.m_kings[BLACK] = FLIP(sq);
  }
  m_st.m_side = old.m_st.m_side ^ 1;
  if (m_st.m_side == BLACK) m_st.m_hash ^= s_ZobristSide;
  m_st.m_fifty = old.m_st.m_fifty;
  m_st.m_ply = old.m_st.m_ply;
  m_st.m_ep = old.m_st.m_ep == NO_SQUARE ? NO_SQUARE : FLIP(old.m_st.m_ep);
  RecountMaterial();
  uint8 c = old.m_st.m_castlings;
  // Bits 0/2, 1/3, 4/6 and 5/7 change places.
  m_st.m_castlings = uint8(((c & 0x33) << 2) | ((c & 0xCC) >> 2));
  for (int right = 0; right < 4; ++right)
    m_castlingRook[right ^ 2] = FLIP(old.m_castlingRook[right]);
  SetCastlingSquares();
  assert(IsOk());
}

bool Position::IsOk() const {
  U64 bits[14] = {0};
  U64 all[2] = {0, 0};
  int count[14] = {0};
  int material[2] = {0, 0}, matIndex[2] = {0, 0};
  U64 hash = m_st.m_side == BLACK ? s_ZobristSide : 0;
  uint32 pawnHash = 0;
  for (int sq = 0; sq < 64; ++sq) {
    int p = m_board[sq];
    if (p == NOPIECE) continue;
    if (p < PW || p > KB) return false;
    bits[p] |= BB_SINGLE[sq];
    all[p & 1] |= BB_SINGLE[sq];
    ++count[p];
    material[p & 1] += VALUE[p];
    matIndex[p & 1] += DELTA[p];
    hash ^= s_Zobrist[sq][p];
    pawnHash ^= s_ZobristPawn[sq][p];
  }
  for (int p = 0; p < 14; ++p)
    if (bits[p] != m_bits[p] || count[p] != m_st.m_count[p]) return false;
  for (int c = WHITE; c <= BLACK; ++c) {
    if (all[c] != m_bitsAll[c] || material[c] != m_st.m_material[c] ||
        matIndex[c] != m_st.m_matIndex[c])
      return false;
    const int king = c == WHITE ? KW : KB;
    bool kingTaken = false;
    for (const Undo& undo : m_undos) kingTaken |= undo.m_mv.Captured() == king;
    if (m_bits[king] && !kingTaken && !(m_bits[king] & BB_SINGLE[m_st.m_kings[c]])) return false;
  }
  return hash == m_st.m_hash && pawnHash == m_st.m_pawnHash && m_st.m_side <= BLACK &&
         m_st.m_ep <= NO_SQUARE;
}
