// The transposition table: sizing, lookup of the current position and the store with its
// replacement rule. One entry per slot, slot = key modulo the number of entries.
#include <cstdlib>

#include "base/io.h"
#include "search/search.h"

static_assert(sizeof(HashEntry) == 24, "the table size is computed with 24 bytes per entry");

void Search::SetHashMB(double mb) {
  // Entries for the requested megabytes, truncated; a request for none gives one entry.
  // Requests beyond any machine are clamped before the conversion and then fail below.
  const double wanted = mb * 1048576.0 / 24.0;
  long long n = 1;
  if (wanted >= 1.0) n = wanted < 9.0e18 ? static_cast<long long>(wanted) : 9000000000000000000LL;
  U64 size = U64(n);

  // A new cleared table; calloc reports failure instead of throwing.
  HashEntry* table = static_cast<HashEntry*>(calloc(size, sizeof(HashEntry)));
  if (!table) {
    const char* prefix = g_protocol == PROTOCOL_UCI ? "info string " : "";
    if (m_hashTable) {
      Out("%sNot enough memory for a hash table of %g MB; keeping %llu entries\n", prefix, mb,
          static_cast<unsigned long long>(m_hashSize));
      return;
    }
    Out("%sNot enough memory for a hash table of %g MB; using one entry\n", prefix, mb);
    size = 1;
    table = static_cast<HashEntry*>(calloc(size, sizeof(HashEntry)));
    if (!table) {
      Out("%sOut of memory\n", prefix);
      exit(1);
    }
  }

  // Release the old table and take the new one.
  free(m_hashTable);
  m_hashTable = table;
  m_hashSize = size;

  if (g_protocol != PROTOCOL_UCI && !m_benchMode) {
    Out("main hash: %8lld nodes = ", static_cast<long long>(m_hashSize));
    Out("%lf MB\n", double(m_hashSize) * 24.0 / 1048576.0);
  }
}

HashEntry* Search::ProbeHash() {
  const U64 key = m_pos.Key();
  HashEntry* entry = &m_hashTable[key % m_hashSize];
  return entry->m_hashLock == key ? entry : nullptr;
}

void Search::RecordHash(Move mv, int8 depth, int score, uint8 type, int ply) {
  // The slot of the key.
  const U64 key = m_pos.Key();
  HashEntry& entry = m_hashTable[key % m_hashSize];

  // An entry of this search stays unless the new result is worth more; an entry of an
  // earlier search is always replaced.
  if ((entry.m_flags & 0x0F) == m_hashAge) {
    const uint8 oldType = entry.m_flags & 0xF0;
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
