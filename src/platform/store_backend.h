#pragma once
// The SQLite side of the store, shared by its three files: the store itself (store.cpp), the
// save file's format and writes (store_backend.cpp) and the guard around the file at start: its
// lock, journals, moving a bad file aside, backups (store_file_guard.cpp). Not for other users.
#include <sqlite3.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/format.h"
#include "platform/store.h"

namespace engine {

namespace savefile {

constexpr const char* kMemoryOnly = "progress is kept in memory only and will not be saved";

// Keys and reasons go into single log lines: control bytes are shown escaped.
inline std::string Printable(std::string_view s) {
  return PrintableText(s);
}

inline std::string Quoted(std::string_view key) {
  // Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on "\"" + std::string.
  std::string out(1, '"');
  out += Printable(key);
  out += '"';
  return out;
}

struct Stmt {
  sqlite3_stmt* s = nullptr;
  ~Stmt() { sqlite3_finalize(s); }
};

// Why an open attempt failed: SQLite's code and text (or ours for checks SQLite does not make).
struct OpenError {
  int code = SQLITE_OK;
  std::string text;
  // Only these say the bytes themselves are bad; anything else (full disk, permissions, busy,
  // I/O) is about the machine, and the file must stay where it is.
  bool Corrupt() const { return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT; }
  bool foreign = false;  // a sound database that is not a save of ours: never touched
  bool damaged = false;  // sound to SQLite, but its values do not match their checksum
};

// Opening for writing is retried this often (in commits with changes) after a start that could
// only read the file: about once a second, not every frame.
constexpr int kReopenEvery = 60;

// Anything at the path, a dangling link too.
bool Exists(const std::string& p);

// An exclusive lock for the store's life, so a second copy of the game refuses the save instead of
// fighting over it. flock on the save itself: it is independent of SQLite's own (fcntl) locks,
// needs only a read-only descriptor (so it works in a read-only folder), and leaves no extra file.
// The descriptor stays open until SQLite has closed the file: closing any descriptor of a file
// drops the process's fcntl locks on it.
struct FileLock {
  int fd = -1;
  bool inUse = false;  // another process holds the lock
  int error = 0;       // errno of a failed attempt
  FileLock() = default;
  FileLock(FileLock&& o) noexcept : fd(o.fd), inUse(o.inUse), error(o.error) { o.fd = -1; }
  FileLock& operator=(FileLock&& o) noexcept {
    if (this != &o) {
      Release();
      fd = o.fd;
      inUse = o.inUse;
      error = o.error;
      o.fd = -1;
    }
    return *this;
  }
  ~FileLock() { Release(); }
  void Release();
  bool Held() const { return fd >= 0; }
  // The lock on the file at `path`; `create` makes the file (empty) when it is missing.
  static FileLock Take(const std::string& path, bool create);
  // True when the locked file is still the one at `path` (not replaced while we waited).
  bool Guards(const std::string& path) const;
};

// "file:" URI for sqlite3_open_v2 with SQLITE_OPEN_URI: everything but plain characters escaped.
std::string FileUri(const std::string& path, const char* query);
// Every page of `src` into `dst` at once, with SQLite's backup API.
int CopyDatabase(sqlite3* dst, sqlite3* src);
// "" when the database is a sound, complete save of the current format: what a backup copy must
// be before it replaces an older one or is restored.
std::string CheckCopy(sqlite3* db);

}  // namespace savefile

// The save file a KvStore writes to: its SQLite handle and prepared statements, the lock, and the
// checksum over its rows as the file holds them.
struct KvStore::Backend {
  using Stmt = savefile::Stmt;
  using OpenError = savefile::OpenError;
  using Values = std::map<std::string, Value, std::less<>>;

  std::string path;
  Log* log = nullptr;
  sqlite3* db = nullptr;    // null after the file vanished and could not be made again yet
  savefile::FileLock lock;  // released after db is closed (see FileLock)
  Stmt upsert, erase, begin, commit, rollback;
  bool failing = false;  // the last Commit failed (logged once until it works again)
  bool refill = false;   // the file was made again: it must receive every value, not just the changes
  // The file could only be read at start: the changes since then wait in memory until it opens
  // for writing (tried every kReopenEvery commits).
  bool readOnly = false;
  int reopenIn = savefile::kReopenEvery;
  int lastCode = SQLITE_OK;  // of the last failed write
  // Each row's share of the checksum as the file holds it, and their sum.
  std::map<std::string, uint64_t, std::less<>> rowHash;
  uint64_t sum = 0;
  std::chrono::steady_clock::time_point lastBackup = std::chrono::steady_clock::now();
  bool backupFailing = false;  // logged once until a copy is written again

  ~Backend();
  void Close();
  OpenError Error() const;
  bool Prepare(Stmt& st, const char* sql);
  bool PrepareWrites();

  // Reads every entry without writing anything, for a file that cannot be opened for writing.
  // A write-ahead-log database needs its shared-memory index, which a full disk or a read-only
  // folder may not allow; with no log beside the file, reading it as immutable is exact.
  bool ReadOnly(Values& values, std::vector<std::string>& skipped, OpenError& err);
  // Opens the file, checks it is a sound, writable save of ours in WAL mode and reads every
  // entry; a save of an earlier version, or a new file, gets the version stamp and the checksum.
  // A file whose values do not match their checksum fails as damaged, unless `keepDamaged`: then
  // its values are taken as they are and stamped anew. On failure the handle is closed, so the
  // file can be moved.
  bool Open(Values& values, std::vector<std::string>& skipped, OpenError& err, bool keepDamaged = false);
  // The frame's changes and the new checksum in one transaction; on failure nothing of it is in
  // the file.
  bool Write(const std::map<std::string, std::optional<Value>, std::less<>>& changes, std::string& why);
  // A write that failed for want of space (a full disk, or the file size limit): the log is copied
  // back and cut to nothing, which gives its space back for the next try.
  bool OutOfSpace() const;
  bool TruncateLog();
  // Writes a copy of the file to `<path>.backup-new`, checks it and only then puts it in place of
  // the older copy at `<path>.backup`. A copy that cannot be made or fails its check is removed;
  // the older one stays.
  bool BackUp(std::string& why);
  void BackUpWhenDue();
  // True when the file this handle writes to is no longer at `path` (deleted or renamed while
  // running): writes would go to a file nobody will ever open again.
  bool Moved() const;
};

}  // namespace engine
