// The transposition table: sizing, clearing and the store with its replacement rule. One entry
// per slot, slot = key modulo the number of slots.
#include "search/tt.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/io.h"
#include "base/platform.h"

static_assert(sizeof(HashSlot) == 24, "a table of a given size in MB holds 24-byte slots");

TranspositionTable g_tt;

namespace {

// Slots for mb megabytes, truncated; a request for none gives one slot. Requests beyond any
// machine are clamped before the conversion and then fail to be allocated.
U64 SlotsFor(double mb) {
  const double wanted = mb * BYTES_PER_MB / double(sizeof(HashSlot));
  if (!(wanted >= 1.0)) return 1;
  return wanted < 9.0e18 ? U64(wanted) : U64(9000000000000000000ULL);
}

// A new cleared table of size slots, or null; failure is reported, never thrown.
HashSlot* NewTable(U64 size) {
  if (size > SIZE_MAX / sizeof(HashSlot)) return nullptr;
  return static_cast<HashSlot*>(AllocateTable(size * sizeof(HashSlot)));
}

}  // namespace

TranspositionTable::~TranspositionTable() { ReleaseTable(m_slots); }

void TranspositionTable::Resize(double mb) {
  U64 size = SlotsFor(mb);
  HashSlot* table = NewTable(size);
  if (!table) {
    if (m_slots) {
      OutInfo("Not enough memory for a hash table of %g MB; keeping %llu entries", mb,
              static_cast<unsigned long long>(m_size));
      return;
    }
    // No table to keep (at start-up): the default size, or a single slot at worst.
    OutInfo("Not enough memory for a hash table of %g MB; using %g MB", mb, HASH_DEFAULT_MB);
    size = SlotsFor(HASH_DEFAULT_MB);
    table = NewTable(size);
    if (!table) {
      OutInfo("Not enough memory for a hash table of %g MB; using one entry", HASH_DEFAULT_MB);
      size = 1;
      table = NewTable(size);
    }
    if (!table) {
      OutInfo("Out of memory");
      exit(1);
    }
  }

  // Release the old table and take the new one.
  ReleaseTable(m_slots);
  m_slots = table;
  m_size = size;
  m_slotOf = Modulo(size);
  // The system maps a page on its first write: every page written now, so that no search
  // pays for them.
  Clear();
}

void TranspositionTable::Clear() {
  if (m_slots) memset(static_cast<void*>(m_slots), 0, m_size * sizeof(HashSlot));
}

void TranspositionTable::Store(U64 key, Move mv, int8 depth, int storedScore, uint8 type) {
  HashSlot& slot = m_slots[m_slotOf.Of(key)];

  // An entry of this search stays unless the new result is worth more; an entry of an
  // earlier search is always replaced. The words read may be torn: the rule then only
  // decides between two results of the same worth.
  const HashEntry old = Unpack(__atomic_load_n(&slot.m_data, __ATOMIC_RELAXED), 0);
  if ((old.m_flags & HASH_AGE_BITS) == m_age) {
    const uint8 oldType = old.m_flags & HASH_TYPE_BITS;
    const bool deeper = depth >= old.m_depth;
    bool replace;
    if (oldType == HASH_ALPHA)
      replace = type != HASH_ALPHA || deeper;
    else if (oldType == HASH_BETA)
      replace = type == HASH_EXACT || (type == HASH_BETA && deeper);
    else if (oldType == HASH_EXACT)
      replace = type == HASH_EXACT && deeper;
    else
      replace = true;  // cleared
    if (!replace) return;
  }

  // Write the whole entry, the move even when it is 0.
  const U64 data = U64(mv.Data()) | U64(uint8(depth)) << 32 | U64(uint8(type | m_age)) << 40;
  const U64 score = U64(int64_t(storedScore));
  __atomic_store_n(&slot.m_check, key ^ data ^ score, __ATOMIC_RELAXED);
  __atomic_store_n(&slot.m_data, data, __ATOMIC_RELAXED);
  __atomic_store_n(&slot.m_score, score, __ATOMIC_RELAXED);
}
