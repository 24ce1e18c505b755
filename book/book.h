// The opening book: a store of position keys and weights, its binary and text files, the
// import of game files and the choice of a book move.
#pragma once

#include <map>

#include "base/types.h"
#include "board/position.h"
#include "movegen/move.h"

// Size of the buffer a caller hands to Book::GetMove for the listing of the candidates.
const int BOOK_LISTING_SIZE = 4096;

// One candidate book move and its weight. Sorting ascending puts the heaviest first.
struct MoveAndValue {
  Move m_mv;
  int m_value;
  bool operator<(const MoveAndValue& other) const { return m_value > other.m_value; }
};

// The book maps the key of every position reached in the source games (Position::Key(): the
// Zobrist key XOR the castling byte XOR the en-passant square) to a weight, the number of
// times a counted move reached it. A book move is a legal move into a position of positive
// weight; the current position itself must be present (weight 0 is enough).
//
// "book.bin" holds 12-byte little-endian records (8-byte key, 4-byte signed weight) in
// ascending key order; "book.txt" holds one game per line as moves separated by spaces.
class Book {
 public:
  // Empties the store and enters the initial position with weight 1.
  void Clean();
  // Adds the records of a binary book file (weights of present keys are summed). False, with
  // the store unchanged, when the file cannot be opened or read.
  bool Load(const char* path);
  // Writes the store to a binary book file through the temporary file "<file>.saving" beside
  // it, so that a failed save leaves the previous file intact; the new file keeps the old
  // one's mode. A link is followed; a file the user may not write is refused; a device or
  // pipe, a file with other hard links, or one in a directory the user may not write is
  // written in place. False, with a message, on any failure.
  bool Save(const char* path);
  // Plays one line of book text on m_pos (the caller sets it to the initial position) and
  // adds 1 to the weight of every position reached.
  void ProcessLine(const char* line);
  // Start-up: "book.bin" when it can be read, otherwise the lines of "book.txt".
  void Init();
  // "book import <file> [maxPly] [w|b]": adds the opening moves of a game file. args is split
  // in place.
  bool Import(char* args);
  // A book move for pos drawn with probability proportional to its weight, or 0. Writes the
  // listing of the candidates ("e4 50%, d4 40%, c4 10%") into a buffer of BOOK_LISTING_SIZE
  // bytes; the empty string when there is no book move. Consumes one random number when
  // there is a candidate.
  Move GetMove(const Position& pos, char* listing);

  // The store: number of entries ("nodes") and read access for displays and tests.
  int Size() const { return int(m_data.size()); }
  const std::map<U64, int>& Data() const { return m_data; }

 private:
  // Adds delta to the weight of key, creating the entry with 0 first. Sums beyond the range of
  // a 32-bit weight stop at its limit.
  void AddWeight(U64 key, int delta);

  std::map<U64, int> m_data;  // book key -> weight, ascending unsigned key order
  Position m_pos;             // working position for reading games and choosing moves
};

extern Book g_book;
