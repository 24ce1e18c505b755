// The opening book: a store of position keys and weights, its binary and text files, the
// import of game files and the choice of a book move.
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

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
  // Writes the store to a binary book file through a temporary file of its own beside it
  // ("<file>.saving.XXXXXX"), which replaces the target only when written whole, so that a
  // failed save leaves the previous file intact and saves running at once never share a
  // file; the new file keeps the old one's mode. A link is followed, a link to nothing is
  // refused; a file the user may not write, or one that no one may write, is refused; a
  // device or pipe, a file with other hard links, or one in a directory the user may not
  // write is written in place. True only when the records are in the file; false, with a
  // message, on any failure.
  bool Save(const char* path);
  // Plays one line of book text on m_pos (the caller sets it to the initial position) and
  // adds 1 to the weight of every position reached.
  void ProcessLine(const char* line);
  // Start-up: "book.bin" when it can be read, otherwise the lines of "book.txt".
  void Init();
  // "book import <file> [maxPly] [w|b]": adds the opening moves of a game file. args is split
  // in place. stopRequested is asked now and then (every block read) whether to stop.
  bool Import(char* args, const std::function<bool()>& stopRequested);
  // A book move for pos drawn with probability proportional to its weight, or 0. Writes the
  // listing of the candidates ("e4 50%, d4 40%, c4 10%") into a buffer of BOOK_LISTING_SIZE
  // bytes; the empty string when there is no book move. Consumes one random number when
  // there is a candidate.
  Move GetMove(const Position& pos, char* listing);

  // The store: number of entries ("nodes"), the weight of one key (false when the key is
  // absent) and every entry in ascending unsigned key order, for displays and tests.
  int Size() const { return int(m_records.size() + m_added.size()); }
  bool Find(U64 key, int* weight) const;
  std::vector<std::pair<U64, int>> Entries() const;

 private:
  // One entry as the file holds it, so that a file is read and written as one block.
  struct Record {
    unsigned char m_bytes[12];
    Record() = default;
    Record(U64 key, int weight);
    U64 Key() const;
    int Weight() const;
    void SetWeight(int weight);
  };
  static bool KeyLess(const Record& a, const Record& b);

  // Adds delta to the weight of key, creating the entry with 0 first. Sums beyond the range of
  // a 32-bit weight stop at its limit.
  void AddWeight(U64 key, int delta);
  // Moves the entries added since the last merge into m_records.
  void MergeAdded();
  // ProcessLine without the merge, for reading many lines.
  void PlayLine(const char* line);

  // The entries, ascending by unsigned key, one record per key.
  std::vector<Record> m_records;
  // Keys absent from m_records that were added since the last merge; every public operation
  // that adds entries merges them before it returns.
  std::map<U64, int> m_added;
  Position m_pos;  // working position for reading games and choosing moves
};

extern Book g_book;
