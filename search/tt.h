// The transposition table that every search of the engine shares: its slots, the packing of an
// entry into them, the generation, sizing, probe, prefetch and store with its replacement rule.
#pragma once

#include "base/modulo.h"
#include "base/types.h"
#include "movegen/move.h"

// Bound types in the high four bits of HashEntry::m_flags; the low four bits hold the age.
enum : uint8 { HASH_ALPHA = 0x10, HASH_BETA = 0x20, HASH_EXACT = 0x40 };
const uint8 HASH_TYPE_BITS = 0xF0, HASH_AGE_BITS = 0x0F;
// Megabytes of table are counted in units of this many bytes.
const double BYTES_PER_MB = 1048576.0;
// The size of the table when none is configured, in megabytes.
const double HASH_DEFAULT_MB = 32;

// What a slot holds for one position: all zero in a cleared slot (type 0).
struct HashEntry {
  int8 m_depth = 0;   // remaining depth of the search that wrote it
  int32 m_score = 0;  // stored form: mate scores relative to the node
  Move m_mv;          // best or refuting move, or 0
  uint8 m_flags = 0;  // bound type | age
};

// One slot: three words that searches on other threads may write at the same time as this one
// reads them, each read and written whole (never a lock). m_check is the key xor the two data
// words, so that a slot whose words come from two different stores fails the key test as a
// slot of another position does. All zero when cleared.
struct HashSlot {
  U64 m_check;
  U64 m_data;   // the move in bits 0-31, the depth in 32-39, the flags in 40-47
  U64 m_score;  // the stored score, sign-extended
};

class TranspositionTable {
 public:
  TranspositionTable() = default;
  ~TranspositionTable();
  TranspositionTable(const TranspositionTable&) = delete;
  TranspositionTable& operator=(const TranspositionTable&) = delete;

  // A cleared table of mb megabytes (truncated to whole slots, at least one). When that much
  // memory cannot be had, the table in use stays (with a note); at start-up, without one, the
  // default size or a single slot is taken.
  void Resize(double mb);
  // Every slot cleared; only while no search runs.
  void Clear();
  // A new generation: entries of earlier searches give way to this one's.
  void AdvanceAge() { m_age = (m_age + 1) & HASH_AGE_BITS; }
  uint8 Age() const { return m_age; }
  // Back to the first generation, as a fresh engine has it.
  void ResetAge() { m_age = 0; }

  U64 Size() const { return m_size; }
  double MB() const { return double(m_size) * double(sizeof(HashSlot)) / BYTES_PER_MB; }
  const HashSlot* Slots() const { return m_slots; }

  // The entry of key into *entry; false (entry untouched) when the slot holds another
  // position or a torn store.
  bool Probe(U64 key, HashEntry* entry) const {
    const HashSlot& slot = m_slots[m_slotOf.Of(key)];
    const U64 data = __atomic_load_n(&slot.m_data, __ATOMIC_RELAXED);
    const U64 score = __atomic_load_n(&slot.m_score, __ATOMIC_RELAXED);
    if ((__atomic_load_n(&slot.m_check, __ATOMIC_RELAXED) ^ data ^ score) != key) return false;
    *entry = Unpack(data, score);
    return true;
  }
  // Starts loading the slot of key into the cache (nothing else changes), both of its cache
  // lines when it straddles two.
  void Prefetch(U64 key) const {
    const HashSlot* slot = &m_slots[m_slotOf.Of(key)];
    __builtin_prefetch(slot);
    __builtin_prefetch(reinterpret_cast<const char*>(slot + 1) - 1);
  }
  // Stores a result for key (its score already in stored form) under the replacement rule.
  void Store(U64 key, Move mv, int8 depth, int storedScore, uint8 type);

 private:
  static HashEntry Unpack(U64 data, U64 score) {
    HashEntry entry;
    entry.m_mv = Move(uint32(data));
    entry.m_depth = int8(uint8(data >> 32));
    entry.m_flags = uint8(data >> 40);
    entry.m_score = int32(int64_t(score));
    return entry;
  }

  // Invariant: m_slots holds m_size >= 1 slots once sized.
  HashSlot* m_slots = nullptr;
  U64 m_size = 0;
  Modulo m_slotOf;  // key % m_size: the slot of a key
  uint8 m_age = 0;
};

// The table of every search.
extern TranspositionTable g_tt;
