// The save file's format on SQLite (one kv table, a checksum row, a version stamp) and the
// backend's reads, frame writes and backup copies.
#include "platform/store_backend.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace savefile {

bool Exists(const std::string& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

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

namespace {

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

}  // namespace

int CopyDatabase(sqlite3* dst, sqlite3* src) {
  sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
  if (!b) return sqlite3_errcode(dst);
  int rc = sqlite3_backup_step(b, -1);
  int done = sqlite3_backup_finish(b);
  return rc == SQLITE_DONE ? done : rc;
}

namespace {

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

}  // namespace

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

}  // namespace savefile

using namespace savefile;

// The write-ahead log is copied back by SQLite's own automatic checkpoint (every
// kCheckpointPages pages, in the committing frame), and at once, truncated, when a write fails
// for want of space. A checkpoint thread was tried: under load it could not keep up with the
// writer and the log grew without bound, so the simple, standard form stays.

KvStore::Backend::~Backend() {
  // A clean exit leaves a verified copy of what the file holds.
  if (db && !readOnly) {
    std::string why;
    if (!BackUp(why) && log) log->Write("store: cannot write the backup copy of " + path + " (" + why + ")");
  }
  Close();
  lock.Release();
}

void KvStore::Backend::Close() {
  for (Stmt* st : {&upsert, &erase, &begin, &commit, &rollback}) {
    sqlite3_finalize(st->s);
    st->s = nullptr;
  }
  if (db) sqlite3_close(db);
  db = nullptr;
}

KvStore::Backend::OpenError KvStore::Backend::Error() const {
  return {db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN, db ? sqlite3_errmsg(db) : "cannot open"};
}

bool KvStore::Backend::Prepare(Stmt& st, const char* sql) {
  return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st.s, nullptr) == SQLITE_OK;
}

bool KvStore::Backend::PrepareWrites() {
  return Prepare(upsert,
                 "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
                 "excluded.value") &&
         Prepare(erase, "DELETE FROM kv WHERE key = ?1") && Prepare(begin, "BEGIN IMMEDIATE") &&
         Prepare(commit, "COMMIT") && Prepare(rollback, "ROLLBACK");
}

bool KvStore::Backend::ReadOnly(Values& values, std::vector<std::string>& skipped, OpenError& err) {
  std::error_code ec;
  bool hasLog = fs::is_regular_file(path + "-wal", ec) && fs::file_size(path + "-wal", ec) > 0;
  for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
    if (hasLog && std::strcmp(query, "mode=ro") != 0) break;
    std::string uri = FileUri(path, query);
    FileContents c;
    bool ok = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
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

bool KvStore::Backend::Open(Values& values, std::vector<std::string>& skipped, OpenError& err,
                            bool keepDamaged) {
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

bool KvStore::Backend::Write(const std::map<std::string, std::optional<Value>, std::less<>>& changes,
                             std::string& why) {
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

bool KvStore::Backend::OutOfSpace() const {
  int primary = lastCode & 0xff;
  return primary == SQLITE_FULL || primary == SQLITE_IOERR;
}
bool KvStore::Backend::TruncateLog() {
  return sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
}

bool KvStore::Backend::BackUp(std::string& why) {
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

void KvStore::Backend::BackUpWhenDue() {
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

bool KvStore::Backend::Moved() const {
  int moved = 0;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK) return false;
  return moved != 0;
}

}  // namespace engine
