// The book store and its files: clearing, loading and saving "book.bin", reading the lines of
// "book.txt" and building the book at start-up.
#include "book/book.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/io.h"
#include "base/lines.h"
#include "board/notation.h"

Book g_book;

static const int RECORD_SIZE = 12;  // 8-byte key, 4-byte weight, both little-endian

Book::Record::Record(U64 key, int weight) {
  for (int i = 0; i < 8; ++i) m_bytes[i] = static_cast<unsigned char>(key >> (8 * i));
  SetWeight(weight);
}

U64 Book::Record::Key() const {
  U64 key = 0;
  for (int i = 7; i >= 0; --i) key = key << 8 | m_bytes[i];
  return key;
}

int Book::Record::Weight() const {
  uint32 weight = 0;
  for (int i = 11; i >= 8; --i) weight = weight << 8 | m_bytes[i];
  return static_cast<int32>(weight);
}

void Book::Record::SetWeight(int weight) {
  for (int i = 0; i < 4; ++i)
    m_bytes[8 + i] = static_cast<unsigned char>(uint32(weight) >> (8 * i));
}

bool Book::KeyLess(const Record& a, const Record& b) { return a.Key() < b.Key(); }

static int Saturated(long long sum) {
  return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

bool Book::Find(U64 key, int* weight) const {
  const auto it = std::lower_bound(m_records.begin(), m_records.end(), Record(key, 0), KeyLess);
  if (it != m_records.end() && it->Key() == key) {
    *weight = it->Weight();
    return true;
  }
  const auto added = m_added.find(key);
  if (added == m_added.end()) return false;
  *weight = added->second;
  return true;
}

std::vector<std::pair<U64, int>> Book::Entries() const {
  std::vector<std::pair<U64, int>> entries;
  for (const Record& rec : m_records) entries.emplace_back(rec.Key(), rec.Weight());
  entries.insert(entries.end(), m_added.begin(), m_added.end());
  std::sort(entries.begin(), entries.end());
  return entries;
}

void Book::AddWeight(U64 key, int delta) {
  const auto it = std::lower_bound(m_records.begin(), m_records.end(), Record(key, 0), KeyLess);
  if (it != m_records.end() && it->Key() == key) {
    it->SetWeight(Saturated(static_cast<long long>(it->Weight()) + delta));
  } else {
    int& weight = m_added[key];
    weight = Saturated(static_cast<long long>(weight) + delta);
  }
}

void Book::MergeAdded() {
  if (m_added.empty()) return;
  std::vector<Record> merged;
  merged.reserve(m_records.size() + m_added.size());
  auto it = m_records.begin();
  for (const auto& entry : m_added) {
    for (; it != m_records.end() && it->Key() < entry.first; ++it) merged.push_back(*it);
    merged.emplace_back(entry.first, entry.second);
  }
  merged.insert(merged.end(), it, m_records.end());
  m_records.swap(merged);
  m_added.clear();
}

void Book::Clean() {
  m_records.clear();
  m_added.clear();
  m_pos.SetFEN(STARTING_FEN);
  m_records.emplace_back(m_pos.Key(), 1);
}

bool Book::Load(const char* path) {
  FILE* file = fopen(path, "rb");
  if (!file) {
    Out("can't open %s\n", path);
    return false;
  }
  // The whole file is read as one block straight into records (a file that is not a regular
  // one, or that grows meanwhile, in growing blocks), so that reading costs no work per entry,
  // and a read error leaves the store as it was.
  static_assert(sizeof(Record) == RECORD_SIZE, "a record is its 12 bytes");
  struct stat st;
  const bool regular = fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode);
  std::vector<Record> records(regular ? size_t(st.st_size) / RECORD_SIZE + 1 : 4096);
  size_t bytes = 0;
  for (;;) {
    if (bytes == records.size() * RECORD_SIZE) records.resize(records.size() * 2);
    char* const base = reinterpret_cast<char*>(records.data());
    const size_t got = fread(base + bytes, 1, records.size() * RECORD_SIZE - bytes, file);
    if (got == 0) break;
    bytes += got;
  }
  const bool failed = ferror(file) != 0;
  fclose(file);
  if (failed) {
    Out("error reading %s\n", path);
    return false;
  }
  records.resize(bytes / RECORD_SIZE);
  // A file in ascending key order, as Save writes them, is taken as it is; any other is
  // brought into order first, keeping the records of one key in file order.
  const auto notAscending = [](const Record& a, const Record& b) { return a.Key() >= b.Key(); };
  if (std::adjacent_find(records.begin(), records.end(), notAscending) != records.end())
    std::stable_sort(records.begin(), records.end(), KeyLess);
  // Merged into the store: each record's weight is added to the key's weight in file order.
  std::vector<Record> merged;
  merged.reserve(m_records.size() + records.size());
  auto it = m_records.begin();
  for (auto rec = records.begin(); rec != records.end();) {
    const U64 key = rec->Key();
    for (; it != m_records.end() && it->Key() < key; ++it) merged.push_back(*it);
    long long weight = it != m_records.end() && it->Key() == key ? (it++)->Weight() : 0;
    for (; rec != records.end() && rec->Key() == key; ++rec)
      weight = Saturated(weight + rec->Weight());
    merged.emplace_back(key, static_cast<int>(weight));
  }
  merged.insert(merged.end(), it, m_records.end());
  m_records.swap(merged);
  // A trailing piece shorter than a record is not a record: it is left out.
  if (bytes % RECORD_SIZE > 0)
    Out("%s: %d bytes at the end ignored\n", path, static_cast<int>(bytes % RECORD_SIZE));
  Out("%s: %d nodes\n", path, Size());
  return true;
}

// Writes size bytes of records to file (saying so at path when there are any), synced to the
// disk when sync, and closes the file; false, with the error in *err, when a write, the sync
// or the close failed.
static bool WriteAndClose(const void* records, size_t size, FILE* file, const char* path, bool sync,
                          int* err) {
  if (size > 0) Out("writing %s...\n", path);
  bool ok = fwrite(records, 1, size, file) == size && fflush(file) == 0 &&
            (!sync || fsync(fileno(file)) == 0);
  *err = errno;
  if (fclose(file) != 0 && ok) {
    ok = false;
    *err = errno;
  }
  return ok;
}

// Writes the records straight into the file at path: a device, pipe or socket (there is no
// file to replace), or a file that must keep its place. A file is locked while it is cut and
// written, so that two saves in place write one after the other.
static bool SaveInPlace(const void* records, size_t size, const char* path) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  struct stat st;
  const bool ready = fd >= 0 && fstat(fd, &st) == 0 &&
                     (!S_ISREG(st.st_mode) || (flock(fd, LOCK_EX) == 0 && ftruncate(fd, 0) == 0));
  FILE* file = ready ? fdopen(fd, "wb") : nullptr;
  if (!file) {
    const int err = errno;
    if (fd >= 0) close(fd);
    Out("can't save the book to %s: %s\n", path, strerror(err));
    return false;
  }
  int err = 0;
  const bool ok = WriteAndClose(records, size, file, path, false, &err);
  if (!ok) Out("can't save the book to %s: %s\n", path, strerror(err));
  return ok;
}

// True when the user may write the file or directory at path (with the effective ids, as an
// open would check them). A file that no one may write counts as read-only even for root,
// whom the system lets write anything.
static bool MayWrite(const std::string& path, const struct stat& st) {
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return false;
  if ((st.st_mode & 0222) == 0 && !S_ISDIR(st.st_mode)) {
    errno = EACCES;
    return false;
  }
  return true;
}

static const char SAVING[] = ".saving.";  // the temporary file: target, SAVING, 6 characters
static const int UNIQUE_LENGTH = 6;

// The temporary files of a save hold an exclusive lock from just after their creation until
// they are renamed or removed. One without a lock was left by a save that was killed.

// Creates and locks a new temporary file with a name of its own beside target; false, with
// errno set, when none can be made.
static bool CreateTemporary(const std::string& target, std::string* temp, int* fd) {
  static U64 s_counter = 0;
  static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A mix of the process, the time and a counter, like the names mkstemp draws.
    U64 x = U64(getpid()) << 40 ^ U64(NowMicroseconds()) ^ (++s_counter * 0x9E3779B97F4A7C15ull);
    x = (x ^ (x >> 31)) * 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    *temp = target + SAVING;
    for (int i = 0; i < UNIQUE_LENGTH; ++i, x /= 36) *temp += LETTERS[x % 36];
    *fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (*fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    // The file is ours once it is locked and its name still leads to it: between the two, the
    // litter removal of another save may have taken it.
    struct stat byFd, byName;
    if (flock(*fd, LOCK_EX) == 0 && fstat(*fd, &byFd) == 0 && lstat(temp->c_str(), &byName) == 0 &&
        byFd.st_dev == byName.st_dev && byFd.st_ino == byName.st_ino)
      return true;
    close(*fd);
  }
  errno = EEXIST;
  return false;
}

// Removes the temporary files beside target that no save holds any more.
static void RemoveLitter(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string prefix =
      (slash == std::string::npos ? target : target.substr(slash + 1)) + SAVING;
  DIR* entries = opendir(dir.c_str());
  if (!entries) return;
  while (const struct dirent* entry = readdir(entries)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + UNIQUE_LENGTH || name.compare(0, prefix.size(), prefix) != 0)
      continue;
    const std::string path = (slash == std::string::npos ? "" : dir) + name;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat byFd, byName;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &byFd) == 0 && S_ISREG(byFd.st_mode) &&
        lstat(path.c_str(), &byName) == 0 && byFd.st_dev == byName.st_dev &&
        byFd.st_ino == byName.st_ino)
      unlink(path.c_str());
    close(fd);
  }
  closedir(entries);
}

bool Book::Save(const char* path) {
  if (path[0] == 0) {
    Out("can't save the book: no file name\n");
    return false;
  }
  const void* const records = m_records.data();
  const size_t size = m_records.size() * RECORD_SIZE;
  // Only a file is replaced: renaming over a device (or a link to one) would put a regular
  // file in its place. A link to a file is followed, so that the link stays and names the new
  // file; a link that leads nowhere is refused, as a new file would replace the link.
  struct stat st;
  const bool exists = stat(path, &st) == 0;
  const int statError = errno;
  struct stat linkSt;
  if (!exists && lstat(path, &linkSt) == 0) {
    Out("can't save the book to %s: %s\n", path,
        statError == ENOENT ? "the link leads to no file" : strerror(statError));
    return false;
  }
  if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    return SaveInPlace(records, size, path);
  std::string target = path;
  if (exists && S_ISREG(st.st_mode)) {
    // A file the user may not write is not replaced either, even where the directory would
    // allow it.
    if (!MayWrite(path, st)) {
      Out("can't save the book to %s: %s\n", path, strerror(errno));
      return false;
    }
    if (char* real = realpath(path, nullptr)) {
      target = real;
      free(real);
    }
    // Written in place where no file can be made beside it, and where other hard links
    // name it too (a new file would leave them with the old book).
    const size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    struct stat dirSt;
    if (stat(dir.c_str(), &dirSt) != 0 || !MayWrite(dir, dirSt) || st.st_nlink > 1)
      return SaveInPlace(records, size, path);
  }
  // The records go to a new file beside the target, which replaces the target only when every
  // byte has been written and the file closed without error.
  std::string temp;
  int fd = -1;
  if (!CreateTemporary(target, &temp, &fd)) {
    Out("can't save the book to %s: %s\n", path, strerror(errno));
    return false;
  }
  // The new file keeps the permissions of the one it replaces, and its owner where the user
  // may give a file away (otherwise it stays the user's, without set-id bits).
  if (exists && S_ISREG(st.st_mode)) {
    const bool owned = fchown(fd, st.st_uid, st.st_gid) == 0;
    fchmod(fd, st.st_mode & (owned ? 07777 : 0777));
  }
  // A second descriptor keeps the lock until the file has its place.
  const int lockFd = dup(fd);
  FILE* file = lockFd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (!file) {
    const int err = errno;
    unlink(temp.c_str());
    close(fd);
    if (lockFd >= 0) close(lockFd);
    Out("can't save the book to %s: %s\n", path, strerror(err));
    return false;
  }
  int err = 0;
  bool ok = WriteAndClose(records, size, file, path, true, &err);
  if (ok && rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) unlink(temp.c_str());
  close(lockFd);
  if (!ok) {
    Out("can't save the book to %s: %s; the file was not changed\n", path, strerror(err));
    return false;
  }
  RemoveLitter(target);
  return true;
}

void Book::ProcessLine(const char* line) {
  PlayLine(line);
  MergeAdded();
}

void Book::PlayLine(const char* line) {
  std::string copy(line);
  char* rest = nullptr;
  for (char* token = strtok_r(&copy[0], " ", &rest); token; token = strtok_r(nullptr, " ", &rest)) {
    const Move mv = StrToMove(token, m_pos);
    if (mv && m_pos.MakeMove(mv)) AddWeight(m_pos.Key(), 1);
  }
}

void Book::Init() {
  Clean();
  if (Load("book.bin")) return;
  FILE* file = fopen("book.txt", "r");
  if (!file) {
    Out("book.txt is missing: no book moves\n");
    return;
  }
  Out("reading book.txt...\n");
  Position start;
  start.SetFEN(STARTING_FEN);
  // Whole lines, however long: a line is one game and is never cut into pieces.
  FileLines lines(file);
  std::string line;
  while (lines.Next(line)) {
    m_pos = start;
    PlayLine(line.c_str());
  }
  MergeAdded();
  if (lines.Failure()) Out("book.txt: stopped reading at %s\n", lines.Failure());
  fclose(file);
  Out("book.txt: %d nodes\n", Size());
}
