// The transposition table: sizing, lookup of the current position and the store with its
// replacement rule. One entry per slot, slot = key modulo the number of entries.
#include <cstdint>
#include <cstdlib>

#include "base/io.h"
#include "base/platform.h"
#include "search/search.h"

static_assert(sizeof(HashEntry) == 24, "a table of a given size in MB holds 24-byte entries");

// Entries for mb megabytes, truncated; a request for none gives one entry. Requests beyond
// any machine are clamped before the conversion and then fail to be allocated.
static U64 EntriesFor(double mb) {
  const double wanted = mb * BYTES_PER_MB / double(sizeof(HashEntry));
  if (!(wanted >= 1.0)) return 1;
  return wanted < 9.0e18 ? U64(wanted) : U64(9000000000000000000ULL);
}

// A new cleared table of size entries, or null; failure is reported, never thrown.
static HashEntry* NewTable(U64 size) {
  if (size > SIZE_MAX / sizeof(HashEntry)) return nullptr;
  return static_cast<HashEntry*>(AllocateTable(size * sizeof(HashEntry)));
}

void Search::SetHashMB(double mb) {
  U64 size = EntriesFor(mb);
  HashEntry* table = NewTable(size);
  if (!table) {
    const char* prefix = g_protocol == PROTOCOL_UCI ? "info string " : "";
    if (m_hashTable) {
      Out("%sNot enough memory for a hash table of %g MB; keeping %llu entries\n", prefix, mb,
          static_cast<unsigned long long>(m_hashSize));
      return;
    }
    // No table to keep (at start-up): the default size, or a single entry at worst.
    Out("%sNot enough memory for a hash table of %g MB; using %g MB\n", prefix, mb,
        HASH_DEFAULT_MB);
    size = EntriesFor(HASH_DEFAULT_MB);
    table = NewTable(size);
    if (!table) {
      Out("%sNot enough memory for a hash table of %g MB; using one entry\n", prefix,
          HASH_DEFAULT_MB);
      size = 1;
      table = NewTable(size);
    }
    if (!table) {
      Out("%sOut of memory\n", prefix);
      exit(1);
    }
  }

  // Release the old table and take the new one.
  ReleaseTable(m_hashTable);
  m_hashTable = table;
  m_hashSize = size;
  m_hashSlot = Modulo(size);
  // The system maps a page on its first write: every page written now, so that no search
  // pays for them.
  ClearHash();

  if (g_protocol != PROTOCOL_UCI && !m_benchMode) {
    Out("main hash: %8lld nodes = ", static_cast<long long>(m_hashSize));
    Out("%lf MB\n", HashMB());
  }
}

HashEntry* Search::ProbeHash() {
  const U64 key = m_pos.Key();
  HashEntry* entry = &m_hashTable[m_hashSlot.Of(key)];
  return entry->m_hashLock == key ? entry : nullptr;
}

void Search::RecordHash(Move mv, int8 depth, int score, uint8 type, int ply) {
  // The slot of the key.
  const U64 key = m_pos.Key();
  HashEntry& entry = m_hashTable[m_hashSlot.Of(key)];

  // An entry of this search stays unless the new result is worth more; an entry of an
  // earlier search is always replaced.
  if ((entry.m_flags & HASH_AGE_BITS) == m_hashAge) {
    const uint8 oldType = entry.m_flags & HASH_TYPE_BITS;
    const bool deeper = depth >= entry.m_depth;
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
  entry.m_depth = depth;
  entry.m_score = ScoreToHash(score, ply);
  entry.m_hashLock = key;
  entry.m_mv = mv;
  entry.m_flags = uint8(type | m_hashAge);
}
