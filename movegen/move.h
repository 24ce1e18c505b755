// The packed 32-bit move and the fixed-capacity move list with its selection step.
// Bits 0-5 from, 6-11 to, 12-15 piece, 16-19 captured, 20-23 promotion, 24 castling, 25 a
// castling named by the rook's square; 0 is no move.
#pragma once

#include <cstddef>

#include "base/types.h"

class Move {
 public:
  constexpr Move(uint32 data = 0) : m_data(data) {}
  constexpr Move(int from, int to, int piece, int captured = 0, int promotion = 0)
      : m_data(uint32(from) | uint32(to) << 6 | uint32(piece) << 12 | uint32(captured) << 16 |
               uint32(promotion) << 20) {}

  uint8 From() const { return m_data & 0x3F; }
  uint8 To() const { return (m_data >> 6) & 0x3F; }
  uint8 Piece() const { return (m_data >> 12) & 0x0F; }
  uint8 Captured() const { return (m_data >> 16) & 0x0F; }
  uint8 Promotion() const { return (m_data >> 20) & 0x0F; }
  // Castling from the king's square to its target (g or c) when the king starts on e1 or e8
  // and the rook in the corner, else (Chess960) to the rook's square, byRook.
  static constexpr Move Castling(int king, int to, int piece, bool byRook) {
    return Move(Move(king, to, piece).m_data | CASTLING | (byRook ? BY_ROOK : 0));
  }
  bool IsCastling() const { return (m_data & CASTLING) != 0; }
  bool IsCastlingByRook() const { return (m_data & BY_ROOK) != 0; }
  // Castling towards the h-file.
  bool IsShortCastling() const { return To() > From(); }
  bool IsCapture() const { return (m_data & 0xF0000) != 0; }
  bool IsPromotion() const { return (m_data & 0xF00000) != 0; }
  uint32 Data() const { return m_data; }

  explicit operator bool() const { return m_data != 0; }
  bool operator==(Move other) const { return m_data == other.m_data; }
  bool operator!=(Move other) const { return m_data != other.m_data; }

 private:
  static constexpr uint32 CASTLING = 1u << 24, BY_ROOK = 1u << 25;
  uint32 m_data;
};

// The four castling moves from e1 and e8 with the corner rooks, as whole values.
constexpr Move MOVE_O_O_W = Move::Castling(E1, G1, KW, false);
constexpr Move MOVE_O_O_O_W = Move::Castling(E1, C1, KW, false);
constexpr Move MOVE_O_O_B = Move::Castling(E8, G8, KB, false);
constexpr Move MOVE_O_O_O_B = Move::Castling(E8, C8, KB, false);

struct MoveEntry {
  Move m_mv;
  int m_value;
};

// A list of generated moves. Capacity 256; no chess position comes near it, and a list that
// would overflow (odd placements from a FEN) keeps its first 256 moves: further moves go to a
// scratch entry past the end and are dropped.
class MoveList {
 public:
  static constexpr int CAPACITY = 256;

  int Size() const { return m_size; }
  MoveEntry& operator[](int i) { return m_data[i]; }
  const MoveEntry& operator[](int i) const { return m_data[i]; }

  // Brings an entry of greatest value among n..size-1 to n by exchanges and returns its move.
  // The entry at n is held in a register while the others are compared with it.
  Move GetNthBest(int n) {
    MoveEntry best = m_data[n];
    for (int i = n + 1, size = m_size; i < size; ++i) {
      if (m_data[i].m_value > best.m_value) {
        const MoveEntry tmp = m_data[i];
        m_data[i] = best;
        best = tmp;
      }
    }
    m_data[n] = best;
    return best.m_mv;
  }

  void Clear() { m_size = 0; }
  void Add(Move mv) { Appender(*this).Add(mv); }

  // Adds moves to a list with the count in a local variable (a register in the generators'
  // loops, where the list's own count would be read back after every store); the list has the
  // count again once the appender is destroyed.
  class Appender {
   public:
    explicit Appender(MoveList& list) : m_list(list), m_size(size_t(list.m_size)) {}
    ~Appender() { m_list.m_size = int(m_size); }
    Appender(const Appender&) = delete;
    Appender& operator=(const Appender&) = delete;
    void Add(Move mv) {
      m_list.m_data[m_size].m_mv = mv;
      m_size += (m_size < size_t(CAPACITY));
    }

   private:
    MoveList& m_list;
    size_t m_size;
  };

 private:
  MoveEntry m_data[CAPACITY + 1];
  int m_size = 0;
};
