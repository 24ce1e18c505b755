// Square names, coordinate notation (e2e4, e7e8q), short algebraic notation (Nf3, exd5, O-O,
// e8=Q) with disambiguation by legal rivals, the parser that accepts either by prefix, and the
// test whether a text has the shape of a move at all.
#include "board/notation.h"

#include <cstring>
#include <regex>
#include <string>

#include "base/text.h"
#include "movegen/generate.h"

bool g_chess960 = false;

char* SquareToStr(uint8 sq, char* out) {
  if (sq >= 64) {
    strcpy(out, "-");
  } else {
    out[0] = char('a' + Col(sq));
    out[1] = char('8' - Row(sq));
    out[2] = 0;
  }
  return out;
}

uint8 StrToSquare(const char* text) {
  if (text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8' || text[2] != 0)
    return NO_SQUARE;
  return uint8((7 - (text[1] - '1')) * 8 + (text[0] - 'a'));
}

// Letters of the piece kinds by piece code: lower case for coordinate promotions.
static const char PROMO_LETTERS[] = "    nnbbrrqq  ";
static const char SAN_LETTERS[] = "    NNBBRRQQKK";

char* MoveToStrLong(Move mv, char* out) {
  SquareToStr(mv.From(), out);
  // A castling from e1 or e8 with a corner rook is the king's step to g or c; in Chess960 mode
  // it is written with the rook's square as well.
  const bool cornerCastling = mv.IsCastling() && !mv.IsCastlingByRook();
  SquareToStr(
      uint8(g_chess960 && cornerCastling ? mv.To() + (mv.IsShortCastling() ? 1 : -2) : mv.To()),
      out + 2);
  const int q = mv.Promotion();
  if (q >= NW && q <= QB) {
    out[4] = PROMO_LETTERS[q];
    out[5] = 0;
  }
  return out;
}

char* MoveToStrShort(Move mv, Position& pos, char* out) {
  const int piece = mv.Piece(), from = mv.From(), to = mv.To();
  char* p = out;
  if (piece == PW || piece == PB) {
    if (mv.IsCapture()) {
      *p++ = char('a' + Col(from));
      *p++ = 'x';
    }
    SquareToStr(uint8(to), p);
    p += 2;
    const int q = mv.Promotion();
    if (q >= NW && q <= QB) {
      *p++ = '=';
      *p++ = SAN_LETTERS[q];
    }
    *p = 0;
    return out;
  }
  if (mv.IsCastling()) return strcpy(out, mv.IsShortCastling() ? "O-O" : "O-O-O");
  if (piece < NW || piece > KB) return MoveToStrLong(mv, out);

  *p++ = SAN_LETTERS[piece];
  MoveList list;
  GenAllMoves(list, pos);
  bool rival = false, sameFile = false, sameRank = false;
  for (int i = 0; i < list.Size(); ++i) {
    const Move other = list[i].m_mv;
    if (other.To() != to || other.Piece() != piece || other.From() == from) continue;
    if (!pos.MakeMove(other)) continue;
    pos.UnmakeMove();
    rival = true;
    if (Col(other.From()) == Col(from)) sameFile = true;
    if (Row(other.From()) == Row(from)) sameRank = true;
  }
  if (rival) {
    if (!sameFile) {
      *p++ = char('a' + Col(from));
    } else if (!sameRank) {
      *p++ = char('8' - Row(from));
    } else {
      *p++ = char('a' + Col(from));
      *p++ = char('8' - Row(from));
    }
  }
  if (mv.IsCapture()) *p++ = 'x';
  SquareToStr(uint8(to), p);
  return out;
}

Move StrToMove(const char* text, Position& pos) {
  // Quick test: a move text holds a digit or a capital O before its first space.
  bool plausible = false;
  for (const char* c = text; *c && *c != ' '; ++c) {
    if ((*c >= '0' && *c <= '9') || *c == 'O') {
      plausible = true;
      break;
    }
  }
  if (!plausible) return Move();

  MoveList list;
  GenAllMoves(list, pos);
  char buf[16];
  for (int i = 0; i < list.Size(); ++i) {
    if (StartsWith(text, MoveToStrLong(list[i].m_mv, buf))) return list[i].m_mv;
  }
  const bool longCastling = StartsWith(text, "O-O-O");
  for (int i = 0; i < list.Size(); ++i) {
    MoveToStrShort(list[i].m_mv, pos, buf);
    if (longCastling && strcmp(buf, "O-O") == 0) continue;
    if (StartsWith(text, buf)) return list[i].m_mv;
  }
  return Move();
}

bool LooksLikeMove(const char* text) {
  static const std::regex shape(
      "([a-h][1-8][a-h][1-8][a-z]?|[KQRBN]?[a-h]?[1-8]?x?[a-h][1-8](=?[QRBNqrbn])?|([O0]-){1,2}[O0]"
      "|@@@@)[+#!?]*");
  return std::regex_match(std::string(text, strcspn(text, " ")), shape);
}
