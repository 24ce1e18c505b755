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

Position g_pos;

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
      for (const char* c = fields[2]; *c; ++c) {
        if (*c == 'K') m_st.m_castlings |= CASTLE_WK;
        if (*c == 'Q') m_st.m_castlings |= CASTLE_WQ;
        if (*c == 'k') m_st.m_castlings |= CASTLE_BK;
        if (*c == 'q') m_st.m_castlings |= CASTLE_BQ;
      }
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
  assert(IsOk());
  return true;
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
  if (m_st.m_castlings & CASTLE_WK) *p++ = 'K';
  if (m_st.m_castlings & CASTLE_WQ) *p++ = 'Q';
  if (m_st.m_castlings & CASTLE_BK) *p++ = 'k';
  if (m_st.m_castlings & CASTLE_BQ) *p++ = 'q';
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
