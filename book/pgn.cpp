// The game-file reader: a tokenizer over bytes in pieces, the games it cuts out of them and the
// lenient reading of their moves.
#include "book/pgn.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "movegen/generate.h"

namespace {

const size_t MAX_TOKEN = 64;  // longer tokens are kept cut and read as no move
const size_t MAX_TAG = 4096;  // longer tags are kept cut and read as broken

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsAlnum(char c) { return isalnum(static_cast<unsigned char>(c)) != 0; }

// Characters that continue a token begun by a letter, a digit or '$' (the period keeps a move
// number with its move, as in 12.Nf3 or 12...Nf6).
bool ContinuesToken(char c) { return IsAlnum(c) || strchr("_+#=:-/.", c) != nullptr; }

bool IsFile(char c) { return c >= 'a' && c <= 'h'; }
bool IsRank(char c) { return c >= '1' && c <= '8'; }

// The piece kind (the white piece code) of a piece letter; 0 for any other character.
int KindOf(char c) {
  switch (c) {
    case 'N':
      return NW;
    case 'B':
      return BW;
    case 'R':
      return RW;
    case 'Q':
      return QW;
    case 'K':
      return KW;
    case 'P':
      return PW;
    default:
      return 0;
  }
}

// The castling text with zeros or letters O: 1 for the king's side, 2 for the queen's, else 0.
int Castling(const std::string& text) {
  std::string t = text;
  for (char& c : t) c = c == '0' ? 'O' : c;
  return t == "O-O" ? 1 : t == "O-O-O" ? 2 : 0;
}

// True when fen describes a position a game can be played from: eight ranks of eight
// squares, one king a side, no pawn on the first or last rank, the side to move, castling
// rights that the king and rook still have, an en-passant square behind a pawn just moved,
// counters when given, and no check on the side that is not to move.
bool ReadableFen(const std::string& fen) {
  std::vector<std::string> fields;
  for (size_t i = 0; i < fen.size();) {
    const size_t end = std::min(fen.find(' ', i), fen.size());
    if (end > i) fields.push_back(fen.substr(i, end - i));
    i = end + 1;
  }
  if (fields.size() < 2 || fields.size() > 6) return false;
  char board[64];
  int square = 0, kings[2] = {0, 0};
  for (size_t i = 0; i < fields[0].size(); ++i) {
    const char c = fields[0][i];
    const bool rankEnd = square % 8 == 0 && square > 0;
    if (c == '/') {
      // Between two whole ranks only.
      if (!rankEnd || square == 64 || fields[0][i - 1] == '/') return false;
    } else if (rankEnd && fields[0][i - 1] != '/') {
      return false;  // a ninth square on a rank
    } else if (c >= '1' && c <= '8' && square % 8 + (c - '0') <= 8) {
      for (int k = 0; k < c - '0'; ++k) board[square++] = ' ';
    } else if (strchr("PNBRQKpnbrqk", c) && square < 64) {
      if ((c == 'P' || c == 'p') && (square < 8 || square >= 56)) return false;
      if (c == 'K' || c == 'k') ++kings[c == 'k'];
      board[square++] = c;
    } else {
      return false;
    }
  }
  if (square != 64 || kings[WHITE] != 1 || kings[BLACK] != 1) return false;
  if (fields[1] != "w" && fields[1] != "b") return false;
  const bool white = fields[1] == "w";
  if (fields.size() > 2 && fields[2] != "-") {
    const struct {
      char letter;
      int king, rook;
      char kingChar, rookChar;
    } rights[] = {{'K', E1, H1, 'K', 'R'},
                  {'Q', E1, A1, 'K', 'R'},
                  {'k', E8, H8, 'k', 'r'},
                  {'q', E8, A8, 'k', 'r'}};
    size_t next = 0;  // the rights in their usual order, each once
    for (const char c : fields[2]) {
      while (next < 4 && rights[next].letter != c) ++next;
      if (next == 4) return false;
      if (board[rights[next].king] != rights[next].kingChar ||
          board[rights[next].rook] != rights[next].rookChar)
        return false;
      ++next;
    }
  }
  if (fields.size() > 3 && fields[3] != "-") {
    const std::string& ep = fields[3];
    if (ep.size() != 2 || !IsFile(ep[0]) || ep[1] != (white ? '6' : '3')) return false;
    const int sq = ('8' - ep[1]) * 8 + (ep[0] - 'a');
    const int pawn = white ? sq + 8 : sq - 8, from = white ? sq - 8 : sq + 8;
    if (board[pawn] != (white ? 'p' : 'P') || board[sq] != ' ' || board[from] != ' ') return false;
  }
  for (size_t f = 4; f < fields.size(); ++f) {
    if (fields[f].size() > 9 || fields[f].find_first_not_of("0123456789") != std::string::npos)
      return false;
  }
  Position pos;
  if (!pos.SetFEN(fen.c_str())) return false;
  return !pos.IsAttacked(pos.King(pos.Side() ^ 1), pos.Side());
}

}  // namespace

Move ReadPgnMove(const std::string& text, Position& pos) {
  std::string t = text;
  while (!t.empty() && (t.back() == '+' || t.back() == '#')) t.pop_back();
  MoveList list;
  GenAllMoves(list, pos);
  Move found;
  int matches = 0;
  const auto consider = [&](Move mv) {
    if (!pos.MakeMove(mv)) return;
    pos.UnmakeMove();
    found = mv;
    ++matches;
  };

  if (const int side = Castling(t)) {
    const bool white = pos.Side() == WHITE;
    const Move castle =
        side == 1 ? (white ? MOVE_O_O_W : MOVE_O_O_B) : (white ? MOVE_O_O_O_W : MOVE_O_O_O_B);
    for (int i = 0; i < list.Size(); ++i) {
      if (list[i].m_mv == castle) consider(castle);
    }
    return matches == 1 ? found : Move();
  }

  // [piece] [from file] [from rank] [x : -] to-square [=] [promotion], read from both ends.
  size_t begin = 0, end = t.size();
  int kind = 0;
  if (end > 0 && KindOf(t[0])) kind = KindOf(t[begin++]);
  int promotion = 0;
  if (end > begin && (KindOf(t[end - 1]) || strchr("nbrq", t[end - 1]))) {
    // An upper-case letter after the square, or a lower-case one after a rank or '='
    // (e7e8q); the king and the pawn are no promotions.
    const char c = t[end - 1];
    const bool lower = islower(static_cast<unsigned char>(c)) != 0;
    if (!lower || (end - begin >= 2 && (IsRank(t[end - 2]) || t[end - 2] == '='))) {
      promotion = KindOf(char(toupper(static_cast<unsigned char>(c))));
      if (promotion == KW || promotion == PW) return Move();
      --end;
      if (end > begin && t[end - 1] == '=') --end;
    }
  }
  if (end - begin < 2 || !IsFile(t[end - 2]) || !IsRank(t[end - 1])) return Move();
  const int to = ('8' - t[end - 1]) * 8 + (t[end - 2] - 'a');
  end -= 2;
  // A capture mark must mark a capture; a hyphen joins the squares of the long form.
  const bool capture = end > begin && (t[end - 1] == 'x' || t[end - 1] == ':');
  if (end > begin && strchr("x:-", t[end - 1])) --end;
  int fromFile = -1, fromRank = -1;
  if (end > begin && IsFile(t[begin])) fromFile = t[begin++] - 'a';
  if (end > begin && IsRank(t[begin])) fromRank = '8' - t[begin++];
  if (begin != end) return Move();
  // Without a piece letter: a pawn, or whatever stands on a square given whole (g1f3, e1g1).
  const bool anyPiece = kind == 0 && fromFile >= 0 && fromRank >= 0;
  if (kind == 0) kind = PW;

  for (int i = 0; i < list.Size(); ++i) {
    const Move mv = list[i].m_mv;
    const int from = mv.From();
    if (mv.To() != to || (!anyPiece && (mv.Piece() & ~1) != kind)) continue;
    if ((fromFile >= 0 && Col(from) != fromFile) || (fromRank >= 0 && Row(from) != fromRank))
      continue;
    if ((mv.Promotion() & ~1) != promotion || (capture && !mv.IsCapture())) continue;
    // Castling is written as such, or as the king's two squares in full.
    const bool castle =
        mv == MOVE_O_O_W || mv == MOVE_O_O_O_W || mv == MOVE_O_O_B || mv == MOVE_O_O_O_B;
    if (castle && (fromFile < 0 || fromRank < 0)) continue;
    consider(mv);
  }
  return matches == 1 ? found : Move();
}

void PgnReader::Feed(const char* data, size_t size, std::vector<PgnGame>& games) {
  static const char BOM[] = "\xEF\xBB\xBF";
  for (size_t i = 0; i < size; ++i) {
    const char c = data[i];
    // A byte-order mark before the first game is no text of it.
    if (m_bomBytes < 3) {
      if (c == BOM[m_bomBytes]) {
        ++m_bomBytes;
        continue;
      }
      m_bomBytes = 3;
    }
    const bool lineEnd = c == '\n' || c == '\r';
    // An escape line: ignored whole, within a comment too.
    if (m_lineStart && c == '%' && (m_state == MOVETEXT || m_state == COMMENT)) {
      EndToken(games);
      m_resume = m_state;
      m_state = REST_OF_LINE;
    }
    m_lineStart = lineEnd;
    switch (m_state) {
      case REST_OF_LINE:
        if (lineEnd) m_state = m_resume;
        continue;
      case COMMENT:
        if (c == '}') m_state = MOVETEXT;
        continue;
      case TAG:
        if (lineEnd) {
          ReadTag(false);
          m_state = MOVETEXT;
        } else if (m_tagInString) {
          m_tagInString = m_tagEscape || c != '"';
          m_tagEscape = !m_tagEscape && c == '\\';
          AddToTag(c);
        } else if (c == ']') {
          ReadTag(!m_tagTooLong);
          m_state = MOVETEXT;
        } else {
          m_tagInString = c == '"';
          AddToTag(c);
        }
        continue;
      case MOVETEXT:
        break;
    }
    if (!m_token.empty() && ContinuesToken(c) &&
        (m_token[0] != '$' || isdigit(static_cast<unsigned char>(c)))) {
      if (m_token.size() < MAX_TOKEN)
        m_token += c;
      else
        m_tokenTooLong = true;
      continue;
    }
    EndToken(games);
    if (IsSpace(c) || c == '!' || c == '?' || c == '.') continue;  // annotation marks too
    if (IsAlnum(c) || c == '$') {
      m_token = c;
      continue;
    }
    switch (c) {
      case '{':
        m_state = COMMENT;
        break;
      case ';':
        m_resume = MOVETEXT;
        m_state = REST_OF_LINE;
        break;
      case '[':
        if (m_inMovetext) EndGame(games);
        m_inGame = true;
        m_state = TAG;
        m_tag.clear();
        m_tagInString = m_tagEscape = m_tagTooLong = false;
        break;
      case '(':
        BeginMovetext();
        ++m_depth;
        break;
      case ')':
        BeginMovetext();
        if (m_depth == 0)
          Fail("a ')' without its '('");
        else
          --m_depth;
        break;
      case '*':
        Token("*", games);
        break;
      default:
        BeginMovetext();
        if (m_depth == 0) Fail("a character that belongs to no token");
    }
  }
}

void PgnReader::End(std::vector<PgnGame>& games) {
  EndToken(games);
  if (m_state == TAG) ReadTag(false);
  m_state = MOVETEXT;
  if (m_inGame) EndGame(games);
}

void PgnReader::EndToken(std::vector<PgnGame>& games) {
  if (m_token.empty()) return;
  const std::string token = m_tokenTooLong ? std::string("?") : m_token;
  m_token.clear();
  m_tokenTooLong = false;
  Token(token, games);
}

void PgnReader::Token(const std::string& token, std::vector<PgnGame>& games) {
  if (token[0] == '$') return;  // a numeric annotation
  // Tokens inside variations are skipped, results there included.
  if (m_depth > 0) return;
  const bool result = token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
  // A move number, with its periods (none, one for White, three for Black) and maybe its move.
  size_t digits = 0;
  while (digits < token.size() && isdigit(static_cast<unsigned char>(token[digits]))) ++digits;
  size_t periods = digits;
  while (periods < token.size() && token[periods] == '.') ++periods;
  const bool numbered = digits > 0 && (periods > digits || periods == token.size());
  // A file that omits results: a first move number with White to move after moves were made
  // begins the next game.
  if (!result && numbered && m_inMovetext && m_plies > 0 && m_pos.Side() == WHITE &&
      token.compare(0, digits, "1") == 0 && periods - digits <= 1)
    EndGame(games);
  BeginMovetext();
  if (result) {
    EndGame(games);
    return;
  }
  const std::string move = numbered ? token.substr(periods) : token;
  if (move.empty() || move == "e.p.") return;
  Play(move);
}

void PgnReader::AddToTag(char c) {
  if (m_tag.size() < MAX_TAG)
    m_tag += c;
  else
    m_tagTooLong = true;
}

void PgnReader::ReadTag(bool closed) {
  // [Name "value"] with \" and \\ in the value; only the start position's tags matter.
  size_t i = 0;
  while (i < m_tag.size() && IsSpace(m_tag[i])) ++i;
  const size_t nameBegin = i;
  while (i < m_tag.size() && (IsAlnum(m_tag[i]) || m_tag[i] == '_')) ++i;
  const std::string name = m_tag.substr(nameBegin, i - nameBegin);
  const bool fen = strcasecmp(name.c_str(), "FEN") == 0;
  const bool setUp = strcasecmp(name.c_str(), "SetUp") == 0;
  if (!fen && !setUp) return;
  while (i < m_tag.size() && IsSpace(m_tag[i])) ++i;
  std::string value;
  bool ok = closed && i < m_tag.size() && m_tag[i] == '"';
  for (++i; ok; ++i) {
    if (i >= m_tag.size()) {
      ok = false;
    } else if (m_tag[i] == '"') {
      break;
    } else {
      if (m_tag[i] == '\\' && i + 1 < m_tag.size()) ++i;
      value += m_tag[i];
    }
  }
  if (ok) {
    for (++i; i < m_tag.size() && ok; ++i) ok = IsSpace(m_tag[i]);
  }
  if (!ok)
    m_setUpBroken = true;
  else if (fen)
    m_fen = value;
  else
    m_setUpTag = value;
}

void PgnReader::BeginMovetext() {
  m_inGame = true;
  if (m_inMovetext) return;
  m_inMovetext = true;
  m_plies = 0;
  m_depth = 0;
  // A FEN tag gives the start position unless SetUp says "0"; SetUp "1" needs one.
  const bool fromFen = !m_fen.empty() && m_setUpTag != "0";
  if (m_setUpBroken) {
    Fail("a FEN or SetUp tag that cannot be read");
  } else if (fromFen) {
    m_game.m_setUp = true;
    if (!ReadableFen(m_fen) || !m_pos.SetFEN(m_fen.c_str()))
      Fail("a FEN that cannot be read: " + m_fen);
  } else if (m_setUpTag == "1") {
    Fail("SetUp 1 without a FEN");
  } else {
    m_pos.SetFEN(STARTING_FEN);
  }
  m_game.m_startKey = m_pos.Key();
  m_game.m_firstMover = m_pos.Side();
}

void PgnReader::Play(const std::string& text) {
  if (!m_game.m_ok) return;
  const Move mv = ReadPgnMove(text, m_pos);
  if (!mv || !m_pos.MakeMove(mv)) {
    Fail("\"" + text + "\" is no move of the position after " + std::to_string(m_plies) +
         " half-moves");
    return;
  }
  if (m_plies++ < m_maxPly) m_game.m_keys.push_back(m_pos.Key());
}

void PgnReader::Fail(const std::string& error) {
  if (!m_game.m_ok) return;
  m_game.m_ok = false;
  m_game.m_error = error;
}

void PgnReader::EndGame(std::vector<PgnGame>& games) {
  BeginMovetext();  // a game of tags alone still needs its start position
  if (m_depth > 0) Fail("a variation that is not closed");
  m_game.m_number = ++m_games;
  games.push_back(std::move(m_game));
  m_game = PgnGame();
  m_inGame = m_inMovetext = false;
  m_depth = 0;
  m_fen.clear();
  m_setUpTag.clear();
  m_setUpBroken = false;
}
