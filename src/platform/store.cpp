#include "platform/store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/format.h"
#include "platform/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr const char* kMemoryOnly = "progress is kept in memory only and will not be saved";

// Keys and reasons go into single log lines: control bytes are shown escaped.
std::string Printable(std::string_view s) {
  return PrintableText(s);
}

std::string Quoted(std::string_view key) {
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

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

bool Exists(const std::string& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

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
  void Release() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  bool Held() const { return fd >= 0; }
  // The lock on the file at `path`; `create` makes the file (empty) when it is missing.
  static FileLock Take(const std::string& path, bool create) {
    FileLock l;
    l.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (l.fd < 0 && errno == ENOENT && create) {
      l.fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (l.fd < 0 && errno == EEXIST) l.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (l.fd < 0) {
      l.error = errno;
      return l;
    }
    if (flock(l.fd, LOCK_EX | LOCK_NB) != 0) {
      l.error = errno;
      l.inUse = errno == EWOULDBLOCK;
      l.Release();
    }
    return l;
  }
  // True when the locked file is still the one at `path` (not replaced while we waited).
  bool Guards(const std::string& path) const {
    struct stat a {
    }, b{};
    return fd >= 0 && fstat(fd, &a) == 0 && stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
  }
};

std::string FirstBytes(const std::string& p, size_t n) {
  std::ifstream in(p, std::ios::binary);
  std::string out(n, '\0');
  in.read(out.data(), static_cast<std::streamsize>(n));
  out.resize(static_cast<size_t>(in.gcount()));
  return out;
}

// "file:" URI for sqlite3_open_v2 with SQLITE_OPEN_URI: everything but plain characters escaped.
std::string FileUri(const std::string& path, const char* query) {
  std::string out = "file:";
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out + "?" + query;
}

// The one table a save holds, as SQLite keeps its declaration; anything else in the file means it
// is not ours to open.
constexpr const char* kTableSql = "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
// PRAGMA user_version of a save in this layout (one kv table and its checksum row). Saves of
// earlier versions of the game carry 0 and are stamped when they open.
constexpr int kFormatVersion = 1;
// The row holding the checksum over every other row; no key of the game starts with '#'.
constexpr std::string_view kChecksumKey = "#checksum";
// The log is copied back once it holds this many pages (SQLite's default is 1000, 4 MB, which a
// nearly full disk cannot spare; the whole save is a few pages). Each copy costs two syncs: 64
// pages made an autoplayed hour half again as long in wall time, 128 a third.
constexpr int kCheckpointPages = 128;
// A verified copy of the save is written this often while playing, and at a clean exit.
constexpr auto kBackupEvery = std::chrono::minutes(3);

// One row's share of the checksum: FNV-1a over key, type and stored bytes, then mixed so that the
// sum of all rows (order-free, and kept up to date one changed row at a time) spreads well.
uint64_t RowHash(std::string_view key, int type, std::string_view bytes) {
  uint64_t h = 1469598103934665603ull;
  auto add = [&h](unsigned char c) {
    h ^= c;
    h *= 1099511628211ull;
  };
  for (size_t n = key.size(), i = 0; i < 8; ++i, n >>= 8) add(static_cast<unsigned char>(n & 0xff));
  for (char c : key) add(static_cast<unsigned char>(c));
  add(static_cast<unsigned char>(type));
  for (char c : bytes) add(static_cast<unsigned char>(c));
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

uint64_t ValueHash(std::string_view key, const KvStore::Value& v) {
  if (const int* i = std::get_if<int>(&v)) return RowHash(key, SQLITE_INTEGER, std::to_string(*i));
  return RowHash(key, SQLITE_TEXT, std::get<std::string>(v));
}

std::string UtcText(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return buf;
}

bool StepText(sqlite3* db, const char* sql, std::string& out) {
  Stmt st;
  if (sqlite3_prepare_v2(db, sql, -1, &st.s, nullptr) != SQLITE_OK || sqlite3_step(st.s) != SQLITE_ROW)
    return false;
  const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
  out = t ? t : "";
  return true;
}

// What a save's file holds, as read at open.
struct FileContents {
  std::map<std::string, KvStore::Value, std::less<>> values;
  std::vector<std::string> notes;                        // entries skipped, by name
  std::map<std::string, uint64_t, std::less<>> rowHash;  // every row but the checksum's
  uint64_t sum = 0;                                      // of rowHash
  std::optional<uint64_t> stored;                        // the checksum row
};

// Every entry of the kv table; entries of a type the game cannot hold are skipped with a note
// (they still count in the checksum: they are in the file).
bool ReadRows(sqlite3* db, const std::string& path, FileContents& c) {
  Stmt all;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &all.s, nullptr) != SQLITE_OK) return false;
  int rc;
  while ((rc = sqlite3_step(all.s)) == SQLITE_ROW) {
    // Types first: reading a column as text converts it.
    int keyType = sqlite3_column_type(all.s, 0);
    int valueType = sqlite3_column_type(all.s, 1);
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(all.s, 0));
    std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(all.s, 0)));
    std::string raw;
    if (valueType == SQLITE_BLOB || valueType == SQLITE_TEXT) {
      const void* b =
          valueType == SQLITE_BLOB ? sqlite3_column_blob(all.s, 1) : sqlite3_column_text(all.s, 1);
      raw.assign(static_cast<const char*>(b ? b : ""), static_cast<size_t>(sqlite3_column_bytes(all.s, 1)));
    } else if (valueType == SQLITE_INTEGER) {
      raw = std::to_string(sqlite3_column_int64(all.s, 1));
    } else if (valueType == SQLITE_FLOAT) {
      double d = sqlite3_column_double(all.s, 1);
      raw.assign(reinterpret_cast<const char*>(&d), sizeof d);
    }
    if (keyType == SQLITE_TEXT && key == kChecksumKey && valueType == SQLITE_INTEGER) {
      c.stored = static_cast<uint64_t>(sqlite3_column_int64(all.s, 1));
      continue;
    }
    uint64_t h = RowHash(key, valueType, raw);
    c.sum += h;
    if (keyType != SQLITE_TEXT) {
      c.notes.push_back("store: skipping an entry in " + path + " whose key is not text (" + Quoted(key) +
                        ")");
      continue;
    }
    c.rowHash[key] = h;
    auto skip = [&](const std::string& why) {
      c.notes.push_back("store: skipping key " + Quoted(key) + " in " + path + ": " + why);
    };
    switch (valueType) {
      case SQLITE_INTEGER: {
        sqlite3_int64 v = sqlite3_column_int64(all.s, 1);
        if (v < INT32_MIN || v > INT32_MAX)
          skip("integer " + std::to_string(v) + " is outside the 32-bit range");
        else
          c.values[key] = static_cast<int>(v);
        break;
      }
      case SQLITE_TEXT:
        c.values[key] = std::move(raw);
        break;
      case SQLITE_FLOAT:
        skip("value is a real number, expected an integer or text");
        break;
      case SQLITE_BLOB:
        skip("value is a blob, expected an integer or text");
        break;
      default:
        skip("value is null, expected an integer or text");
        break;
    }
  }
  return rc == SQLITE_DONE;
}

// Every page of `src` into `dst` at once, with SQLite's backup API.
int CopyDatabase(sqlite3* dst, sqlite3* src) {
  sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
  if (!b) return sqlite3_errcode(dst);
  int rc = sqlite3_backup_step(b, -1);
  int done = sqlite3_backup_finish(b);
  return rc == SQLITE_DONE ? done : rc;
}

// How a file's layout compares with a save's.
struct Layout {
  bool readable = false;  // false: SQLite could not read the schema (see the handle's error)
  std::string foreign;    // why the file is not a save of ours; "" when it is
  bool hasTable = false;  // false: an empty database, ours to lay out
  int version = 0;
};

Layout ReadLayout(sqlite3* db) {
  Layout l;
  std::string v;
  if (!StepText(db, "PRAGMA user_version", v)) return l;
  l.version = std::atoi(v.c_str());
  Stmt st;
  if (sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema ORDER BY name", -1, &st.s, nullptr) !=
      SQLITE_OK)
    return l;
  int rc, count = 0;
  while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
    auto col = [&](int c) {
      const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st.s, c));
      return std::string(t ? t : "");
    };
    std::string type = col(0), name = col(1), sql = col(2);
    ++count;
    if (!l.foreign.empty()) continue;
    if (type == "table" && name == "kv") {
      if (sql == kTableSql)
        l.hasTable = true;
      else
        l.foreign = "its kv table is declared as " + Quoted(sql) + ", not as the game's";
    } else {
      const char* article = !type.empty() && std::strchr("aeiou", type[0]) ? "an " : "a ";
      l.foreign = "it holds " + std::string(article) + Printable(type) + " named " + Quoted(name) +
                  ", which no save of the game has";
    }
  }
  if (rc != SQLITE_DONE) return l;
  l.readable = true;
  if (!l.foreign.empty()) return l;
  if (l.version > kFormatVersion)
    l.foreign =
        "it was written by a newer version of the game (save format " + std::to_string(l.version) + ")";
  else if (l.version < 0 || (l.version != 0 && !l.hasTable))
    l.foreign = "its version stamp " + std::to_string(l.version) + " is not the game's";
  return l;
}

// "" when the database is a sound, complete save of the current format: what a backup copy must
// be before it replaces an older one or is restored.
std::string CheckCopy(sqlite3* db) {
  std::string res;
  if (!StepText(db, "PRAGMA integrity_check", res)) return sqlite3_errmsg(db);
  if (res != "ok") return "integrity check failed: " + Printable(res);
  Layout l = ReadLayout(db);
  if (!l.readable) return sqlite3_errmsg(db);
  if (!l.foreign.empty()) return l.foreign;
  if (!l.hasTable || l.version != kFormatVersion) return "it is not a stamped save";
  FileContents c;
  if (!ReadRows(db, "", c)) return sqlite3_errmsg(db);
  if (!c.stored || *c.stored != c.sum) return "its values do not match their checksum";
  return "";
}

}  // namespace

// The write-ahead log is copied back by SQLite's own automatic checkpoint (every
// kCheckpointPages pages, in the committing frame), and at once, truncated, when a write fails
// for want of space. A checkpoint thread was tried: under load it could not keep up with the
// writer and the log grew without bound, so the simple, standard form stays.

struct KvStore::Backend {
  std::string path;
  Log* log = nullptr;
  sqlite3* db = nullptr;  // null after the file vanished and could not be made again yet
  FileLock lock;          // released after db is closed (see FileLock)
  Stmt upsert, erase, begin, commit, rollback;
  bool failing = false;  // the last Commit failed (logged once until it works again)
  bool refill = false;   // the file was made again: it must receive every value, not just the changes
  // The file could only be read at start: the changes since then wait in memory until it opens
  // for writing (tried every kReopenEvery commits).
  bool readOnly = false;
  int reopenIn = kReopenEvery;
  int lastCode = SQLITE_OK;  // of the last failed write
  // Each row's share of the checksum as the file holds it, and their sum.
  std::map<std::string, uint64_t, std::less<>> rowHash;
  uint64_t sum = 0;
  std::chrono::steady_clock::time_point lastBackup = std::chrono::steady_clock::now();
  bool backupFailing = false;  // logged once until a copy is written again

  ~Backend() {
    // A clean exit leaves a verified copy of what the file holds.
    if (db && !readOnly) {
      std::string why;
      if (!BackUp(why) && log)
        log->Write("store: cannot write the backup copy of " + path + " (" + why + ")");
    }
    Close();
    lock.Release();
  }

  void Close() {
    for (Stmt* st : {&upsert, &erase, &begin, &commit, &rollback}) {
      sqlite3_finalize(st->s);
      st->s = nullptr;
    }
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  OpenError Error() const {
    return {db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN, db ? sqlite3_errmsg(db) : "cannot open"};
  }

  bool Prepare(Stmt& st, const char* sql) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st.s, nullptr) == SQLITE_OK;
  }

  bool PrepareWrites() {
    return Prepare(upsert,
                   "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
                   "excluded.value") &&
           Prepare(erase, "DELETE FROM kv WHERE key = ?1") && Prepare(begin, "BEGIN IMMEDIATE") &&
           Prepare(commit, "COMMIT") && Prepare(rollback, "ROLLBACK");
  }

  // Reads every entry without writing anything, for a file that cannot be opened for writing.
  // A write-ahead-log database needs its shared-memory index, which a full disk or a read-only
  // folder may not allow; with no log beside the file, reading it as immutable is exact.
  bool ReadOnly(std::map<std::string, Value, std::less<>>& values, std::vector<std::string>& skipped,
                OpenError& err) {
    std::error_code ec;
    bool hasLog = fs::is_regular_file(path + "-wal", ec) && fs::file_size(path + "-wal", ec) > 0;
    for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
      if (hasLog && std::strcmp(query, "mode=ro") != 0) break;
      std::string uri = FileUri(path, query);
      FileContents c;
      bool ok =
          sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
      Layout layout;
      if (ok) {
        sqlite3_extended_result_codes(db, 1);
        layout = ReadLayout(db);
        ok = layout.readable;
        if (ok && layout.foreign.empty() && layout.hasTable) ok = ReadRows(db, path, c);
      }
      if (!ok) err = Error();
      Close();
      if (ok && !layout.foreign.empty()) {
        err = {SQLITE_ERROR, layout.foreign, true};
        return false;
      }
      if (ok) {
        values = std::move(c.values);
        skipped = std::move(c.notes);
        return true;
      }
    }
    return false;
  }

  // Opens the file, checks it is a sound, writable save of ours in WAL mode and reads every
  // entry; a save of an earlier version, or a new file, gets the version stamp and the checksum.
  // A file whose values do not match their checksum fails as damaged, unless `keepDamaged`: then
  // its values are taken as they are and stamped anew. On failure the handle is closed, so the
  // file can be moved.
  bool Open(std::map<std::string, Value, std::less<>>& values, std::vector<std::string>& skipped,
            OpenError& err, bool keepDamaged = false) {
    err = {};
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      err = Error();
      Close();
      return false;
    }
    sqlite3_extended_result_codes(db, 1);
    // Another copy of the game may hold the file for a moment; never wait long inside a frame.
    sqlite3_busy_timeout(db, 500);
    auto fail = [&](OpenError e) {
      err = std::move(e);
      // Closing would copy the log into a file found unusable (or not ours), changing it before
      // it is moved aside or left to its owner (and then drop the log).
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      Close();
      return false;
    };
    // A read-only file opens silently read-only; writes would fail every frame.
    if (sqlite3_db_readonly(db, "main") == 1) return fail({SQLITE_READONLY, "the file is read-only"});

    // Everything is read and checked before anything is written, so a file found unusable is
    // moved aside exactly as it was, and a database that is not a save is left as it is. Opening
    // is lazy: these are the first reads, where a garbage or truncated file shows.
    {
      std::string res;
      if (!StepText(db, "PRAGMA integrity_check", res)) return fail(Error());
      if (res != "ok") return fail({SQLITE_CORRUPT, "integrity check failed: " + Printable(res)});
    }
    Layout layout = ReadLayout(db);
    if (!layout.readable) return fail(Error());
    if (!layout.foreign.empty()) return fail({SQLITE_ERROR, layout.foreign, true});
    FileContents c;
    // Preparing the statements also checks the table can be written as a save's.
    if (layout.hasTable && (!PrepareWrites() || !ReadRows(db, path, c))) return fail(Error());
    bool stamp = !layout.hasTable || layout.version != kFormatVersion;
    if (!stamp && (!c.stored || *c.stored != c.sum)) {
      std::string why = c.stored ? "its values do not match their checksum" : "its checksum row is missing";
      if (!keepDamaged) return fail({SQLITE_CORRUPT, why, false, true});
      stamp = true;
    }

    {
      std::string mode;
      if (!StepText(db, "PRAGMA journal_mode=WAL", mode)) return fail(Error());
      if (mode != "wal")
        return fail({SQLITE_ERROR, "cannot use a write-ahead log (journal mode stays " + mode + ")"});
    }
    if (sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
      return fail(Error());
    sqlite3_wal_autocheckpoint(db, kCheckpointPages);
    if (!layout.hasTable &&
        (sqlite3_exec(db, kTableSql, nullptr, nullptr, nullptr) != SQLITE_OK || !PrepareWrites()))
      return fail(Error());
    rowHash = std::move(c.rowHash);
    sum = c.sum;
    if (stamp) {
      std::string sql = "BEGIN IMMEDIATE; PRAGMA user_version=" + std::to_string(kFormatVersion) +
                        "; INSERT INTO kv(key, value) VALUES('" + std::string(kChecksumKey) + "', " +
                        std::to_string(static_cast<int64_t>(sum)) +
                        ") ON CONFLICT(key) DO UPDATE SET value = excluded.value; COMMIT";
      if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        OpenError e = Error();
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(e);
      }
    }
    // From here on a frame must not stall on a lock: a busy file fails the commit, retried next
    // frame.
    sqlite3_busy_timeout(db, 20);
    // A log left long by a crash goes now, while nothing waits on it (a reader holding it keeps
    // it for the automatic checkpoints).
    sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    values = std::move(c.values);
    skipped = std::move(c.notes);
    return true;
  }

  // The frame's changes and the new checksum in one transaction; on failure nothing of it is in
  // the file.
  bool Write(const std::map<std::string, std::optional<Value>, std::less<>>& changes, std::string& why) {
    auto bad = [&] {
      why = sqlite3_errmsg(db);
      lastCode = sqlite3_extended_errcode(db);
      if (!sqlite3_get_autocommit(db)) {
        sqlite3_step(rollback.s);
        sqlite3_reset(rollback.s);
      }
      for (Stmt* st : {&upsert, &erase, &begin, &commit}) sqlite3_reset(st->s);
      return false;
    };
    uint64_t newSum = sum;
    std::vector<std::pair<const std::string*, std::optional<uint64_t>>> hashes;
    hashes.reserve(changes.size());
    if (sqlite3_step(begin.s) != SQLITE_DONE) return bad();
    sqlite3_reset(begin.s);
    for (const auto& [key, value] : changes) {
      if (auto it = rowHash.find(key); it != rowHash.end()) newSum -= it->second;
      sqlite3_stmt* st = value ? upsert.s : erase.s;
      sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (value) {
        uint64_t h = ValueHash(key, *value);
        newSum += h;
        hashes.emplace_back(&key, h);
        if (const int* i = std::get_if<int>(&*value)) {
          sqlite3_bind_int(st, 2, *i);
        } else {
          const std::string& s = std::get<std::string>(*value);
          sqlite3_bind_text(st, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
      } else {
        hashes.emplace_back(&key, std::nullopt);
      }
      if (sqlite3_step(st) != SQLITE_DONE) return bad();
      sqlite3_reset(st);
    }
    sqlite3_bind_text(upsert.s, 1, kChecksumKey.data(), static_cast<int>(kChecksumKey.size()), SQLITE_STATIC);
    sqlite3_bind_int64(upsert.s, 2, static_cast<sqlite3_int64>(newSum));
    if (sqlite3_step(upsert.s) != SQLITE_DONE) return bad();
    sqlite3_reset(upsert.s);
    if (sqlite3_step(commit.s) != SQLITE_DONE) return bad();
    sqlite3_reset(commit.s);
    for (auto& [key, h] : hashes) {
      if (h)
        rowHash[*key] = *h;
      else if (auto it = rowHash.find(*key); it != rowHash.end())
        rowHash.erase(it);
    }
    sum = newSum;
    return true;
  }

  // A write that failed for want of space (a full disk, or the file size limit): the log is copied
  // back and cut to nothing, which gives its space back for the next try.
  bool OutOfSpace() const {
    int primary = lastCode & 0xff;
    return primary == SQLITE_FULL || primary == SQLITE_IOERR;
  }
  bool TruncateLog() {
    return sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
  }

  // Writes a copy of the file to `<path>.backup-new`, checks it and only then puts it in place of
  // the older copy at `<path>.backup`. A copy that cannot be made or fails its check is removed;
  // the older one stays.
  bool BackUp(std::string& why) {
    lastBackup = std::chrono::steady_clock::now();
    std::string next = path + ".backup-new";
    std::error_code ec;
    fs::remove(next, ec);  // left by a crash while copying: ours, and never the copy in use
    fs::remove(next + "-journal", ec);
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(next.c_str(), &copy,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc == SQLITE_OK) rc = CopyDatabase(copy, db);
    std::string mode;
    if (rc == SQLITE_OK && (!StepText(copy, "PRAGMA journal_mode=DELETE", mode) || mode != "delete"))
      rc = SQLITE_ERROR;
    why = rc == SQLITE_OK ? CheckCopy(copy) : std::string(copy ? sqlite3_errmsg(copy) : "cannot open");
    sqlite3_close(copy);
    // The older copy is kept one step further back, should the newest one be damaged later on.
    std::string newest = path + ".backup";
    if (why.empty() && Exists(newest)) std::rename(newest.c_str(), (newest + ".1").c_str());
    bool ok = why.empty() && std::rename(next.c_str(), newest.c_str()) == 0;
    if (why.empty() && !ok) why = std::strerror(errno);
    if (!ok) {
      fs::remove(next, ec);
      fs::remove(next + "-journal", ec);
    }
    return ok;
  }

  void BackUpWhenDue() {
    if (std::chrono::steady_clock::now() - lastBackup < kBackupEvery) return;
    std::string why;
    if (BackUp(why)) {
      backupFailing = false;
    } else if (!backupFailing) {
      backupFailing = true;
      log->Write("store: cannot write the backup copy of " + path + " (" + Printable(why) +
                 "); the older copy stays and writing is retried in a few minutes");
    }
  }

  // True when the file this handle writes to is no longer at `path` (deleted or renamed while
  // running): writes would go to a file nobody will ever open again.
  bool Moved() const {
    int moved = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK) return false;
    return moved != 0;
  }
};

KvStore::KvStore() = default;
KvStore::KvStore(Queued) : queued_(true) {}

KvStore::Changes KvStore::TakePending() {
  Changes taken;
  taken.swap(pending_);
  return taken;
}

void KvStore::Requeue(Changes changes) {
  // insert keeps what is queued already: a newer change wins over the older one that failed.
  pending_.merge(changes);
}

// Uncommitted writes are dropped, as in a crash: only Commit decides what a frame saves.
KvStore::~KvStore() = default;

void KvStore::SetLog(Log& log) {
  if (backend_) backend_->log = &log;
}

int KvStore::GetInt(std::string_view key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  // Text where a number is expected (a save edited by hand or by another tool): the number it
  // spells, else the default, said once per key.
  const std::string& text = std::get<std::string>(it->second);
  int n = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (!text.empty() && ec == std::errc() && p == text.data() + text.size()) return n;
  if (backend_ && backend_->log && textWarned_.insert(it->first).second)
    backend_->log->Write("store: key " + Quoted(key) + " holds the text " +
                         Quoted(text.size() > 40 ? text.substr(0, 40) + "..." : text) +
                         " where a whole number is expected; reading " + std::to_string(def));
  return def;
}

std::string KvStore::GetString(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(def);
  if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(def);
}

std::string KvStore::GetStringPrefix(std::string_view key, size_t maxBytes, std::string_view def) const {
  auto it = values_.find(key);
  const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
  std::string_view text = v ? std::string_view(*v) : def;
  return std::string(text.substr(0, maxBytes));
}

bool KvStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void KvStore::Queue(std::string_view key, const Value* value) {
  if (!backend_ && !queued_) return;
  auto it = pending_.find(key);
  if (it == pending_.end()) it = pending_.emplace(std::string(key), std::nullopt).first;
  if (value)
    it->second = *value;
  else
    it->second.reset();
}

KvStore::Value& KvStore::Slot(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), 0).first;
  return it->second;
}

void KvStore::SetInt(std::string_view key, int value) {
  // Writing what the key already holds changes nothing: no queued change, so a frame of such
  // writes commits nothing.
  if (auto it = values_.find(key); it != values_.end()) {
    if (const int* old = std::get_if<int>(&it->second); old && *old == value) return;
  }
  Value& v = Slot(key);
  v = value;
  ++revision_;
  Queue(key, &v);
}

void KvStore::SetString(std::string_view key, std::string_view value) {
  if (auto it = values_.find(key); it != values_.end()) {
    if (const std::string* old = std::get_if<std::string>(&it->second); old && *old == value) return;
  }
  Value& v = Slot(key);
  v = std::string(value);
  ++revision_;
  Queue(key, &v);
}

void KvStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  ++revision_;
  // Queued even when absent in memory: the file may hold an entry we skipped at load.
  Queue(key, nullptr);
}

std::vector<std::pair<std::string, KvStore::Value>> KvStore::Entries() const {
  return {values_.begin(), values_.end()};
}

const std::string& KvStore::Path() const {
  static const std::string none;
  return backend_ ? backend_->path : none;
}

void KvStore::Commit() {
  if (!backend_ || pending_.empty()) return;
  Backend& b = *backend_;
  std::string why;

  if (b.readOnly) {
    // Loaded read-only at start: the pending changes are everything since the file's values, so
    // once it opens for writing they bring it to what the game holds.
    if (--b.reopenIn > 0) return;
    b.reopenIn = kReopenEvery;
    std::map<std::string, Value, std::less<>> ignored;
    std::vector<std::string> notes;
    OpenError err;
    if (!b.lock.Guards(b.path) || !b.Open(ignored, notes, err)) return;  // said at start
    b.readOnly = false;
  }

  if (b.db && b.Moved()) {
    // Deleted (or renamed) while we run: make the file again with everything we hold, unless
    // something else now stands at the path, which we must not overwrite.
    if (Exists(b.path)) {
      if (!b.failing)
        b.log->Write("store: save file " + b.path +
                     " was replaced by another file while the game runs; not overwriting it; " + kMemoryOnly);
      b.failing = true;
      return;
    }
    b.Close();
    b.lock.Release();
  }
  if (!b.db) {
    std::error_code ec;
    fs::path parent = fs::path(b.path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    std::map<std::string, Value, std::less<>> ignored;
    std::vector<std::string> notes;
    OpenError err;
    bool taken = !ec && Exists(b.path);
    FileLock lock;
    if (!ec && !taken) {
      lock = FileLock::Take(b.path, true);
      // Another process made the file between our check and our lock: it is theirs.
      taken = lock.inUse;
    }
    if (ec || taken || !lock.Held() || !b.Open(ignored, notes, err)) {
      if (!b.failing) {
        why = ec             ? ec.message()
              : taken        ? "another file appeared at the path"
              : !lock.Held() ? std::strerror(lock.error)
                             : Printable(err.text);
        b.log->Write("store: save file " + b.path + " is gone and cannot be made again (" + why +
                     "); changes are kept in memory and retried every frame");
      }
      b.failing = true;
      return;
    }
    b.lock = std::move(lock);
    b.refill = true;
  }

  std::map<std::string, std::optional<Value>, std::less<>> all;
  if (b.refill)
    for (const auto& [k, v] : values_) all.emplace(k, v);
  const auto& changes = b.refill ? all : pending_;
  bool ok = b.Write(changes, why);
  if (!ok && b.OutOfSpace() && b.TruncateLog()) {
    // The log's own pages may be what filled the disk: copied back and cut, they make room.
    ok = b.Write(changes, why);
  }
  if (ok) {
    if (b.refill)
      b.log->Write("store: save file " + b.path + " had vanished; wrote it again with " +
                   std::to_string(all.size()) + " entries");
    else if (b.failing)
      b.log->Write("store: saving to " + b.path + " works again");
    pending_.clear();
    b.failing = false;
    b.refill = false;
    b.BackUpWhenDue();
    return;
  }
  if (!b.failing)
    b.log->Write("store: cannot save to " + b.path + " (" + Printable(why) +
                 "); changes are kept in memory and retried every frame");
  b.failing = true;
}

std::unique_ptr<KvStore> MakeMemoryStore() {
  return std::make_unique<KvStore>();
}

namespace {

// A journal file that is not SQLite's (or has no save beside it) is renamed to
// `<journal>.corrupt-<UTC time>`: SQLite would delete it, and it may be someone's data.
std::string AsideName(const std::string& p) {
  std::string base = p + ".corrupt-" + UtcStamp();
  std::string aside = base;
  for (int n = 2; Exists(aside) || Exists(aside + "-wal"); ++n) aside = base + "-" + std::to_string(n);
  return aside;
}

void MoveJournalAside(const std::string& journal, const std::string& why, Log& log) {
  std::string aside = AsideName(journal);
  if (std::rename(journal.c_str(), aside.c_str()) == 0)
    log.Write("store: " + journal + " " + why + "; moved it to " + aside);
  else
    log.Write("store: " + journal + " " + why + " and cannot be moved aside (" + std::strerror(errno) +
              "); left it in place");
}

// The journals SQLite would silently delete or drop: a log or rollback journal whose header is
// not SQLite's, or either one with no save file beside it. A sound journal beside the save is
// SQLite's to replay.
void CheckJournals(const std::string& path, bool saveExists, Log& log) {
  struct Kind {
    const char* suffix;
    std::vector<std::string> magics;
  };
  const Kind kinds[] = {
      {"-wal", {std::string("\x37\x7f\x06\x82", 4), std::string("\x37\x7f\x06\x83", 4)}},
      {"-journal", {std::string("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8)}},
  };
  for (const Kind& k : kinds) {
    std::string j = path + k.suffix;
    std::error_code ec;
    auto st = fs::symlink_status(j, ec);
    if (ec || !fs::is_regular_file(st) || fs::file_size(j, ec) == 0 || ec) continue;
    if (!saveExists) {
      MoveJournalAside(j, "has no save file beside it", log);
      continue;
    }
    std::string head = FirstBytes(j, k.magics[0].size());
    bool sound = false;
    for (const auto& m : k.magics) sound = sound || head == m;
    if (!sound) MoveJournalAside(j, "is not a SQLite journal", log);
  }
}

// Moves the file and its journals out of the way so a fresh store can take the path; a stale
// write-ahead log left beside a new database would be replayed into it. `keptLog` is a link to
// the log taken before SQLite saw it (SQLite deletes a log it cannot use when it closes).
bool MoveAside(const std::string& path, const std::string& keptLog, std::string& aside, std::string& why) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(path, ec))) {
    why = "it is not a regular file";
    return false;
  }
  aside = AsideName(path);
  if (std::rename(path.c_str(), aside.c_str()) != 0) {
    why = std::strerror(errno);
    return false;
  }
  std::string wal = path + "-wal";
  if (Exists(wal))
    std::rename(wal.c_str(), (aside + "-wal").c_str());
  else if (!keptLog.empty())
    std::rename(keptLog.c_str(), (aside + "-wal").c_str());
  for (const char* j : {"-journal", "-shm"})
    if (Exists(path + j)) std::rename((path + j).c_str(), (aside + j).c_str());
  return true;
}

// A log left by a crash holds the latest frames; keep a second name for it while we try the file.
std::string KeepLog(const std::string& path, Log& log) {
  std::error_code ec;
  std::string wal = path + "-wal";
  std::string keep = path + ".wal-kept";
  if (Exists(keep)) {
    // Left by a crash during an earlier start: a second name of the log is dropped; anything
    // else is kept under a name of its own.
    if (fs::equivalent(keep, wal, ec))
      fs::remove(keep, ec);
    else
      MoveJournalAside(keep, "was left by an earlier start", log);
  }
  if (!fs::is_regular_file(wal, ec) || fs::file_size(wal, ec) == 0) return "";
  return link(wal.c_str(), keep.c_str()) == 0 ? keep : "";
}

// The newest sound backup copy of the save at `path` (its name and time), or "" with what was
// wrong with each.
std::string GoodCopy(const std::string& path, std::string* when, std::string* why) {
  struct Found {
    std::string name;
    std::time_t time;
  };
  std::vector<Found> found;
  for (const char* suffix : {".backup", ".backup.1"}) {
    std::string copy = path + suffix;
    struct stat st {};
    if (lstat(copy.c_str(), &st) != 0) continue;
    if (!S_ISREG(st.st_mode)) {
      *why += (why->empty() ? "" : "; ") + copy + " is not a regular file";
      continue;
    }
    found.push_back({copy, st.st_mtime});
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.time > b.time; });
  for (const Found& f : found) {
    sqlite3* db = nullptr;
    std::string uri = FileUri(f.name, "mode=ro");
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::string bad = rc == SQLITE_OK ? CheckCopy(db) : std::string(sqlite3_errmsg(db));
    sqlite3_close(db);
    if (bad.empty()) {
      *when = UtcText(f.time);
      return f.name;
    }
    *why += (why->empty() ? "" : "; ") + f.name + " is unusable too (" + Printable(bad) + ")";
  }
  if (why->empty()) *why = "there is no backup copy";
  return "";
}

// Copies the backup `copy` into the new, empty file at `path`.
bool RestoreCopy(const std::string& copy, const std::string& path, std::string* why) {
  sqlite3 *src = nullptr, *dst = nullptr;
  std::string uri = FileUri(copy, "mode=ro");
  int rc = sqlite3_open_v2(uri.c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_open_v2(path.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (rc == SQLITE_OK) rc = CopyDatabase(dst, src);
  if (rc != SQLITE_OK) *why = dst ? sqlite3_errmsg(dst) : src ? sqlite3_errmsg(src) : "cannot open";
  sqlite3_close(dst);
  sqlite3_close(src);
  return rc == SQLITE_OK;
}

std::string Refuse(std::string why, Log& log, std::string* refused) {
  if (refused)
    *refused = why;
  else
    log.Write("store: " + why + "; " + kMemoryOnly);
  return why;
}

}  // namespace

std::unique_ptr<KvStore> OpenStoreFile(const std::string& path, Log& log, std::string* refused) {
  auto store = std::make_unique<KvStore>();
  if (path.empty()) {
    log.Write(std::string("store: no save file given; ") + kMemoryOnly);
    return store;
  }
  std::error_code ec;
  // Anything but a regular file (a folder given by mistake) is refused before anything is touched.
  auto status = fs::status(path, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    Refuse("save path " + path + " is " + (fs::is_directory(status) ? "a directory" : "not a regular file") +
               ", not a save file; nothing was changed",
           log, refused);
    return refused ? nullptr : std::move(store);
  }
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty() && !fs::is_directory(parent, ec)) {
    fs::create_directories(parent, ec);
    if (ec) {
      log.Write("store: cannot create the save directory " + parent.string() + " (" + ec.message() + "); " +
                kMemoryOnly);
      return store;
    }
  }

  auto backend = std::make_unique<KvStore::Backend>();
  backend->path = path;
  backend->log = &log;
  // The lock comes first: a save another process holds is not ours to look at, let alone move.
  bool existed = Exists(path);
  backend->lock = FileLock::Take(path, false);
  if (backend->lock.inUse) {
    Refuse("save file " + path + " is in use by another running copy of the game; nothing was changed", log,
           refused);
    return refused ? nullptr : std::move(store);
  }
  std::vector<std::string> notes;
  OpenError err;
  CheckJournals(path, existed, log);
  if (!existed) {
    backend->lock = FileLock::Take(path, true);
    if (backend->lock.inUse) {
      Refuse("save file " + path + " is in use by another running copy of the game; nothing was changed", log,
             refused);
      return refused ? nullptr : std::move(store);
    }
    if (!backend->lock.Held()) {
      log.Write("store: cannot create the save file " + path + " (" + std::strerror(backend->lock.error) +
                "); " + kMemoryOnly);
      return store;
    }
  }
  std::string keptLog = KeepLog(path, log);
  struct DropKept {
    const std::string& p;
    ~DropKept() {
      std::error_code ec;
      if (!p.empty()) fs::remove(p, ec);  // a second name of the log only
    }
  } dropKept{keptLog};
  bool opened;
  const bool empty = existed && fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0;
  std::string unusedWhen, unusedWhy;
  if (empty && !keptLog.empty()) {
    // SQLite would take the empty file for a new database and drop the log with the progress.
    err = {SQLITE_CORRUPT, "the database file is empty but its write-ahead log is not"};
    opened = false;
  } else if (empty && !GoodCopy(path, &unusedWhen, &unusedWhy).empty()) {
    // An empty file is a new save, but not where the game's copy of a save stands beside it.
    err = {SQLITE_CORRUPT, "the file is empty"};
    opened = false;
  } else {
    opened = backend->Open(store->values_, notes, err);
  }
  auto refuseForeign = [&](const std::string& why) {
    Refuse("save file " + path + " is not a save of this game (" + Printable(why) + "); nothing was changed",
           log, refused);
    return refused ? nullptr : std::move(store);
  };
  std::string copyWhy, copyTime;
  std::string copy;
  if (!opened && err.foreign) {
    // A sound copy of ours beside it says this file was the game's save: damaged (a flipped bit in
    // its declaration), not someone else's. Without one it is not ours to touch.
    copy = GoodCopy(path, &copyTime, &copyWhy);
    if (copy.empty()) return refuseForeign(err.text);
    err = {SQLITE_CORRUPT, "it is no longer laid out as a save of this game: " + err.text};
  }
  if (!opened && err.damaged) {
    copy = GoodCopy(path, &copyTime, &copyWhy);
    OpenError again;
    // With no sound copy to go back to, what the file holds beats a fresh start.
    if (copy.empty() && backend->Open(store->values_, notes, again, true)) {
      opened = true;
      log.Write("store: save file " + path + " is damaged (" + Printable(err.text) +
                ") and no backup copy can replace it (" + copyWhy + "); playing on with the " +
                std::to_string(store->values_.size()) + " values it holds");
    }
  }
  if (!opened) {
    std::string reason = Printable(err.text);
    if (err.foreign) return refuseForeign(err.text);
    if (!err.Corrupt()) {
      // Not the file's fault: leave it exactly as it is and read what we can.
      OpenError readErr;
      if (!backend->ReadOnly(store->values_, notes, readErr)) {
        if (readErr.foreign) return refuseForeign(readErr.text);
        log.Write("store: cannot open the save file " + path + " (" + reason + "), nor read it (" +
                  Printable(readErr.text) + "); left it in place; " + kMemoryOnly);
        store->values_.clear();
        return store;
      }
      log.Write("store: cannot open the save file " + path + " for writing (" + reason +
                "); left it in place and loaded its " + std::to_string(store->values_.size()) +
                " saved values read-only; changes are kept in memory and saving is retried");
      backend->readOnly = true;
      backend->failing = true;
      for (auto& n : notes) log.Write(std::move(n));
      store->backend_ = std::move(backend);
      return store;
    }
    std::string aside, why;
    if (!MoveAside(path, keptLog, aside, why)) {
      log.Write("store: save file " + path + " is unusable (" + reason + ") and cannot be moved aside (" +
                why + "); left it in place; " + kMemoryOnly);
      return store;
    }
    // The moved file keeps its lock until the fresh one is made and locked.
    FileLock fresh = FileLock::Take(path, true);
    OpenError again;
    if (copy.empty() && copyWhy.empty()) copy = GoodCopy(path, &copyTime, &copyWhy);
    std::string restoreWhy;
    bool restored = !copy.empty() && fresh.Held() && !fresh.inUse && RestoreCopy(copy, path, &restoreWhy);
    if (!copy.empty() && !restored) {
      // A half-written restore must not pass for a save: start empty instead.
      if (fresh.Held()) (void)truncate(path.c_str(), 0);
      copyWhy = "restoring " + copy + " failed: " + Printable(restoreWhy);
    }
    if (fresh.inUse || !fresh.Held() || !backend->Open(store->values_, notes, again)) {
      std::string cause = fresh.inUse     ? "another running copy of the game took the path"
                          : !fresh.Held() ? std::string(std::strerror(fresh.error))
                                          : Printable(again.text);
      log.Write("store: save file " + path + " was unusable (" + reason + "); moved it to " + aside +
                ", but a fresh one cannot be created (" + cause + "); " + kMemoryOnly);
      return store;
    }
    backend->lock = std::move(fresh);
    if (restored)
      log.Write("store: save file " + path + " was damaged (" + reason + "); moved it to " + aside +
                " and restored the backup copy of " + copyTime + " (" + copy + ")");
    else
      log.Write("store: save file " + path + " was unusable (" + reason + "); moved it to " + aside +
                " and started a fresh store (" + copyWhy + ")");
  }
  for (auto& n : notes) log.Write(std::move(n));
  // A first start (or a save from before copies were kept) gets its copy at once: a game that is
  // only ever killed, never closed, still has one.
  if (std::string why; !Exists(path + ".backup") && !backend->BackUp(why))
    log.Write("store: cannot write the backup copy of " + path + " (" + Printable(why) + ")");
  store->backend_ = std::move(backend);
  return store;
}

std::string DefaultSaveDir(std::string_view game) {
  std::string base;
  // XDG: a relative XDG_DATA_HOME is invalid and ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    }
    base = std::string(home && *home ? home : ".") + "/.local/share";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/" + std::string(game) + "/";
}

}  // namespace engine
