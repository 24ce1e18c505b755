// A copy of a position's observable state (board, bitboards, counts, sums, king squares, keys,
// rights, counters, history) for checking that an operation leaves a position exactly as it was.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "board/notation.h"
#include "board/position.h"

namespace tavik_fuzz {

struct PositionState {
  explicit PositionState(const Position& pos) {
    for (int p = 0; p < 14; ++p) {
      m_bits[p] = pos.Bits(p);
      m_count[p] = pos.Count(p);
    }
    for (int sq = 0; sq < 64; ++sq) m_board[sq] = pos.PieceAt(sq);
    for (int c = WHITE; c <= BLACK; ++c) {
      m_bitsAll[c] = pos.BitsAll(c);
      m_kings[c] = pos.King(c);
      m_material[c] = pos.Material(c);
      m_matIndex[c] = pos.MatIndex(c);
    }
    m_castlings = pos.Castlings();
    m_ep = pos.EP();
    m_fifty = pos.Fifty();
    m_hash = pos.Hash();
    m_pawnHash = pos.PawnHash();
    m_ply = pos.Ply();
    m_side = pos.Side();
    // Making and unmaking touch only the newest record: the length and that record suffice.
    m_historySize = pos.Undos().size();
    if (m_historySize) {
      const Position::Undo& undo = pos.Undos().back();
      m_last = {undo.m_state.m_castlings, undo.m_state.m_ep, undo.m_state.m_fifty,
                undo.m_state.m_hash,      undo.m_mv.Data(),  undo.m_epCapture};
    }
  }

  bool operator==(const PositionState& o) const {
    return memcmp(m_bits, o.m_bits, sizeof(m_bits)) == 0 &&
           memcmp(m_count, o.m_count, sizeof(m_count)) == 0 &&
           memcmp(m_board, o.m_board, sizeof(m_board)) == 0 &&
           memcmp(m_bitsAll, o.m_bitsAll, sizeof(m_bitsAll)) == 0 &&
           memcmp(m_kings, o.m_kings, sizeof(m_kings)) == 0 &&
           memcmp(m_material, o.m_material, sizeof(m_material)) == 0 &&
           memcmp(m_matIndex, o.m_matIndex, sizeof(m_matIndex)) == 0 &&
           m_castlings == o.m_castlings && m_ep == o.m_ep && m_fifty == o.m_fifty &&
           m_hash == o.m_hash && m_pawnHash == o.m_pawnHash && m_ply == o.m_ply &&
           m_side == o.m_side && m_historySize == o.m_historySize && m_last == o.m_last;
  }
  bool operator!=(const PositionState& o) const { return !(*this == o); }

  struct Record {
    uint8 m_castlings, m_ep;
    int m_fifty;
    U64 m_hash;
    uint32 m_mv;
    bool m_epCapture;
    bool operator==(const Record& o) const {
      return m_castlings == o.m_castlings && m_ep == o.m_ep && m_fifty == o.m_fifty &&
             m_hash == o.m_hash && m_mv == o.m_mv && m_epCapture == o.m_epCapture;
    }
  };

  U64 m_bits[14];
  int m_count[14];
  uint8 m_board[64];
  U64 m_bitsAll[2];
  uint8 m_kings[2];
  int m_material[2], m_matIndex[2];
  uint8 m_castlings, m_ep;
  int m_fifty;
  U64 m_hash;
  uint32 m_pawnHash;
  int m_ply;
  uint8 m_side;
  size_t m_historySize;
  Record m_last = {0, 0, 0, 0, 0, false};
};

// Text with every byte outside printable ASCII written as \xHH.
inline std::string Escaped(const std::string& text) {
  std::string s;
  for (unsigned char c : text) {
    if (c >= 32 && c < 127 && c != '\\') {
      s += char(c);
    } else {
      char hex[8];
      snprintf(hex, sizeof(hex), "\\x%02X", c);
      s += hex;
    }
  }
  return s;
}

// The input, the position and the moves of its history, for failure reports.
inline std::string Describe(const Position& pos, const std::string& input) {
  char text[128];
  std::string s = "input: \"" + Escaped(input) + "\"\nposition: " + pos.FEN(text) + "\nhistory:";
  for (const Position::Undo& undo : pos.Undos())
    s += std::string(" ") + MoveToStrLong(undo.m_mv, text);
  return s;
}

}  // namespace tavik_fuzz
