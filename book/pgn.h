// Reading game files in the portable game notation: tag pairs, comments, variations, move
// numbers, annotations and results around the main line, whose moves are played and checked.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/types.h"
#include "board/position.h"

// One game of the file as read. A game that cannot be used (a move that is unreadable or
// illegal, a start position that cannot be read, a variation left open) has m_ok false and
// the first fault in m_error; its moves are not to be used at all.
struct PgnGame {
  int m_number = 0;  // its place in the file, from 1
  bool m_ok = true;
  std::string m_error;
  bool m_setUp = false;      // begun from the position of its FEN tag
  U64 m_startKey = 0;        // the book key of the position it begins from
  int m_firstMover = WHITE;  // the colour of the first move; the movers alternate after it
  std::vector<U64> m_keys;   // the book keys after each of its first half-moves (up to the limit)
};

// Takes the bytes of a game file in pieces of any size and hands out each game once it has
// ended: at its result, at the tags of the next game, at a new "1." with White to move after
// moves were made (files that omit results), or at the end of the file. Any whitespace
// separates tokens ("\n", "\r\n" and a lone "\r" end lines); a line beginning with '%' is
// ignored. Moves are read in short algebraic notation as programs write it (also 0-0,
// over-specified and long forms such as Ng1f3, Ng1-f3 and e2e4, with check marks); every move
// of the main line is played, so that a faulty one anywhere marks the game.
class PgnReader {
 public:
  explicit PgnReader(int maxPly) : m_maxPly(maxPly) {}
  // Reads the next piece of the file; the games that ended in it are appended to games.
  void Feed(const char* data, size_t size, std::vector<PgnGame>& games);
  // The file has ended: the game being read, if any, ends too.
  void End(std::vector<PgnGame>& games);

 private:
  enum State { MOVETEXT, COMMENT, REST_OF_LINE, TAG };

  void EndToken(std::vector<PgnGame>& games);
  void Token(const std::string& token, std::vector<PgnGame>& games);
  void AddToTag(char c);
  // Takes the start position's tags (FEN, SetUp) from the tag read; closed when it ended
  // with its bracket (and was not cut).
  void ReadTag(bool closed);
  // Starts the movetext of the game: its start position from the tags.
  void BeginMovetext();
  void Play(const std::string& text);
  void Fail(const std::string& error);
  void EndGame(std::vector<PgnGame>& games);

  int m_maxPly;
  int m_games = 0;  // games ended so far
  State m_state = MOVETEXT;
  State m_resume = MOVETEXT;  // the state after the line that REST_OF_LINE skips
  bool m_lineStart = true;    // no character of the current line read yet
  int m_bomBytes = 0;         // bytes of a byte-order mark at the start matched so far
  std::string m_token;        // the token being read (at most its first 64 characters)
  bool m_tokenTooLong = false;
  std::string m_tag;  // the text of the tag being read, between its brackets
  bool m_tagInString = false, m_tagEscape = false, m_tagTooLong = false;

  // The game being read: begun at its first tag or token; its movetext begun at the first
  // token; m_depth counts the open variations, whose contents are skipped.
  bool m_inGame = false, m_inMovetext = false;
  int m_depth = 0;
  std::string m_fen, m_setUpTag;
  bool m_setUpBroken = false;  // a FEN or SetUp tag that cannot be read
  int m_plies = 0;             // half-moves of the main line played
  Position m_pos;
  PgnGame m_game;
};

// The legal move of pos that text names in short algebraic notation or in coordinate
// notation, leniently as programs write them; 0 when there is none or more than one.
Move ReadPgnMove(const std::string& text, Position& pos);
