// The book store and its files: clearing, loading and saving "book.bin", reading the lines of
// "book.txt" and building the book at start-up.
#include "book/book.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/io.h"
#include "board/notation.h"

Book g_book;

static const int RECORD_SIZE = 12;  // 8-byte key, 4-byte weight, both little-endian

void Book::AddWeight(U64 key, int delta) {
  int& weight = m_data[key];
  const long long sum = static_cast<long long>(weight) + delta;
  weight = sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

void Book::Clean() {
  m_data.clear();
  m_pos.SetFEN(STARTING_FEN);
  AddWeight(m_pos.Key(), 1);
}

bool Book::Load(const char* path) {
  FILE* file = fopen(path, "rb");
  if (!file) {
    Out("can't open %s\n", path);
    return false;
  }
  // Read every whole record first, so that a read error leaves the store as it was.
  std::vector<std::pair<U64, int>> records;
  unsigned char rec[RECORD_SIZE];
  size_t got;
  while ((got = fread(rec, 1, RECORD_SIZE, file)) == RECORD_SIZE) {
    U64 key = 0;
    for (int i = 7; i >= 0; --i) key = key << 8 | rec[i];
    uint32 weight = 0;
    for (int i = 11; i >= 8; --i) weight = weight << 8 | rec[i];
    records.emplace_back(key, static_cast<int32>(weight));
  }
  const bool failed = ferror(file) != 0;
  fclose(file);
  if (failed) {
    Out("error reading %s\n", path);
    return false;
  }
  for (const auto& record : records) AddWeight(record.first, record.second);
  // A trailing piece shorter than a record is not a record: it is left out.
  if (got > 0) Out("%s: %d bytes at the end ignored\n", path, static_cast<int>(got));
  Out("%s: %d nodes\n", path, Size());
  return true;
}

// Writes every entry as a record to file; false at the first write that fails.
static bool WriteRecords(const std::map<U64, int>& data, FILE* file) {
  for (const auto& entry : data) {
    unsigned char rec[RECORD_SIZE];
    const U64 key = entry.first;
    const uint32 weight = static_cast<uint32>(entry.second);
    for (int i = 0; i < 8; ++i) rec[i] = static_cast<unsigned char>(key >> (8 * i));
    for (int i = 0; i < 4; ++i) rec[8 + i] = static_cast<unsigned char>(weight >> (8 * i));
    if (fwrite(rec, 1, RECORD_SIZE, file) != RECORD_SIZE) return false;
  }
  return true;
}

// Writes every entry as a record to file (saying so at path when there are any), synced to
// the disk when sync, and closes the file; false, with the error in *err, when a write, the
// sync or the close failed.
static bool WriteAndClose(const std::map<U64, int>& data, FILE* file, const char* path, bool sync,
                          int* err) {
  if (!data.empty()) Out("writing %s...\n", path);
  bool ok = WriteRecords(data, file) && fflush(file) == 0 && (!sync || fsync(fileno(file)) == 0);
  *err = errno;
  if (fclose(file) != 0 && ok) {
    ok = false;
    *err = errno;
  }
  return ok;
}

// Writes the records straight into the file at path, truncating it: a device, pipe or socket
// (there is no file to replace), or a file that must keep its place.
static bool SaveInPlace(const std::map<U64, int>& data, const char* path) {
  FILE* file = fopen(path, "wb");
  if (!file) {
    Out("can't save the book to %s: %s\n", path, strerror(errno));
    return false;
  }
  int err = 0;
  const bool ok = WriteAndClose(data, file, path, false, &err);
  if (!ok) Out("can't save the book to %s: %s\n", path, strerror(err));
  return ok;
}

// True when the user may write the file or directory at path (with the effective ids, as an
// open would check them).
static bool MayWrite(const std::string& path) {
  return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool Book::Save(const char* path) {
  if (path[0] == 0) {
    Out("can't save the book: no file name\n");
    return false;
  }
  // Only a file is replaced: renaming over a device (or a link to one) would put a regular
  // file in its place. A link to a file is followed, so that the link stays and names the new
  // file.
  struct stat st;
  const bool exists = stat(path, &st) == 0;
  if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return SaveInPlace(m_data, path);
  std::string target = path;
  if (exists && S_ISREG(st.st_mode)) {
    // A file the user may not write is not replaced either, even where the directory would
    // allow it.
    if (!MayWrite(path)) {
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
    if (!MayWrite(dir) || st.st_nlink > 1) return SaveInPlace(m_data, path);
  }
  // The records go to a new file beside the target, which replaces the target only when every
  // byte has been written and the file closed without error. It has one fixed name, so that
  // a save that was killed leaves at most that file, which the next save replaces.
  const std::string temp = target + ".saving";
  if (unlink(temp.c_str()) != 0 && errno != ENOENT) {
    Out("can't save the book to %s: %s\n", path, strerror(errno));
    return false;
  }
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    Out("can't save the book to %s: %s\n", path, strerror(errno));
    return false;
  }
  // The new file keeps the permissions of the one it replaces, and its owner where the user
  // may give a file away (otherwise it stays the user's, without set-id bits).
  if (exists && S_ISREG(st.st_mode)) {
    const bool owned = fchown(fd, st.st_uid, st.st_gid) == 0;
    fchmod(fd, st.st_mode & (owned ? 07777 : 0777));
  }
  FILE* file = fdopen(fd, "wb");
  if (!file) {
    const int err = errno;
    close(fd);
    unlink(temp.c_str());
    Out("can't save the book to %s: %s\n", path, strerror(err));
    return false;
  }
  int err = 0;
  bool ok = WriteAndClose(m_data, file, path, true, &err);
  if (ok && rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    Out("can't save the book to %s: %s; the file was not changed\n", path, strerror(err));
  }
  return ok;
}

void Book::ProcessLine(const char* line) {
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
  char* line = nullptr;
  size_t capacity = 0;
  while (getline(&line, &capacity, file) != -1) {
    m_pos = start;
    ProcessLine(line);
  }
  free(line);
  fclose(file);
  Out("book.txt: %d nodes\n", Size());
}
