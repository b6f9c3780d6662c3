#include "platform/store.h"

#include "platform/format.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* kMemoryOnly = "progress is kept in memory only and will not be saved";

// Keys and reasons go into single log lines: control bytes are shown escaped.
std::string Printable(std::string_view s) { return PrintableText(s); }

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

}  // namespace

// The write-ahead log is copied back by SQLite's own automatic checkpoint (every 1000 pages, in
// the committing frame). A checkpoint thread was tried: under load it could not keep up with the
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

  ~Backend() {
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

  // Every entry of the file; entries of a type the game cannot hold are skipped with a note.
  bool ReadAll(std::map<std::string, Value, std::less<>>& loaded, std::vector<std::string>& notes) {
    Stmt all;
    if (!Prepare(all, "SELECT key, value FROM kv")) return false;
    int rc;
    while ((rc = sqlite3_step(all.s)) == SQLITE_ROW) {
      // Types first: reading a column as text converts it.
      int keyType = sqlite3_column_type(all.s, 0);
      int valueType = sqlite3_column_type(all.s, 1);
      const char* k = reinterpret_cast<const char*>(sqlite3_column_text(all.s, 0));
      std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(all.s, 0)));
      if (keyType != SQLITE_TEXT) {
        notes.push_back("store: skipping an entry in " + path + " whose key is not text (" + Quoted(key) +
                        ")");
        continue;
      }
      auto skip = [&](const std::string& why) {
        notes.push_back("store: skipping key " + Quoted(key) + " in " + path + ": " + why);
      };
      switch (valueType) {
        case SQLITE_INTEGER: {
          sqlite3_int64 v = sqlite3_column_int64(all.s, 1);
          if (v < INT32_MIN || v > INT32_MAX)
            skip("integer " + std::to_string(v) + " is outside the 32-bit range");
          else
            loaded[key] = static_cast<int>(v);
          break;
        }
        case SQLITE_TEXT: {
          const char* t = reinterpret_cast<const char*>(sqlite3_column_text(all.s, 1));
          loaded[key] = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(all.s, 1)));
          break;
        }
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
      std::map<std::string, Value, std::less<>> loaded;
      std::vector<std::string> notes;
      bool ok =
          sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
      if (ok) {
        sqlite3_extended_result_codes(db, 1);
        Stmt find;
        ok = Prepare(find, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'kv'");
        int rc = ok ? sqlite3_step(find.s) : SQLITE_ERROR;
        ok = ok && (rc == SQLITE_ROW || rc == SQLITE_DONE);
        if (ok && rc == SQLITE_ROW) ok = ReadAll(loaded, notes);
      }
      if (!ok) err = Error();
      Close();
      if (ok) {
        values = std::move(loaded);
        skipped = std::move(notes);
        return true;
      }
    }
    return false;
  }

  // Opens the file, checks it is a sound, writable store in WAL mode and reads every entry.
  // On failure the handle is closed, so the file can be moved.
  bool Open(std::map<std::string, Value, std::less<>>& values, std::vector<std::string>& skipped,
            OpenError& err) {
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
      // Closing would copy the log into a file found unusable, changing it before it is moved
      // aside (and then drop the log).
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      Close();
      return false;
    };
    // A read-only file opens silently read-only; writes would fail every frame.
    if (sqlite3_db_readonly(db, "main") == 1) return fail({SQLITE_READONLY, "the file is read-only"});

    // Everything is read and checked before anything is written, so a file found unusable is
    // moved aside exactly as it was. Opening is lazy: these are the first reads, where a garbage
    // or truncated file shows.
    {
      Stmt check;
      if (!Prepare(check, "PRAGMA quick_check")) return fail(Error());
      rc = sqlite3_step(check.s);
      if (rc != SQLITE_ROW) return fail(Error());
      const char* res = reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0));
      if (!res || std::strcmp(res, "ok") != 0)
        return fail({SQLITE_CORRUPT, std::string("integrity check failed: ") + Printable(res ? res : "")});
    }
    bool hasTable = false;
    {
      Stmt find;
      if (!Prepare(find, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'kv'"))
        return fail(Error());
      rc = sqlite3_step(find.s);
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(Error());
      hasTable = rc == SQLITE_ROW;
    }
    std::map<std::string, Value, std::less<>> loaded;
    std::vector<std::string> notes;
    // Preparing the statements also checks a `kv` table found in the file has the key we need.
    if (hasTable && (!PrepareWrites() || !ReadAll(loaded, notes))) return fail(Error());

    {
      Stmt wal;
      if (!Prepare(wal, "PRAGMA journal_mode=WAL")) return fail(Error());
      rc = sqlite3_step(wal.s);
      if (rc != SQLITE_ROW) return fail(Error());
      const char* mode = reinterpret_cast<const char*>(sqlite3_column_text(wal.s, 0));
      if (!mode || std::strcmp(mode, "wal") != 0)
        return fail({SQLITE_ERROR, std::string("cannot use a write-ahead log (journal mode stays ") +
                                       (mode ? mode : "unknown") + ")"});
    }
    if (sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
      return fail(Error());
    if (!hasTable && (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK || !PrepareWrites()))
      return fail(Error());
    // From here on a frame must not stall on a lock: a busy file fails the commit, retried next
    // frame.
    sqlite3_busy_timeout(db, 20);
    values = std::move(loaded);
    skipped = std::move(notes);
    return true;
  }

  // The frame's changes in one transaction; on failure nothing of it is in the file.
  bool Write(const std::map<std::string, std::optional<Value>, std::less<>>& changes, std::string& why) {
    auto bad = [&] {
      why = sqlite3_errmsg(db);
      if (!sqlite3_get_autocommit(db)) {
        sqlite3_step(rollback.s);
        sqlite3_reset(rollback.s);
      }
      for (Stmt* st : {&upsert, &erase, &begin, &commit}) sqlite3_reset(st->s);
      return false;
    };
    if (sqlite3_step(begin.s) != SQLITE_DONE) return bad();
    sqlite3_reset(begin.s);
    for (const auto& [key, value] : changes) {
      sqlite3_stmt* st = value ? upsert.s : erase.s;
      sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (value) {
        if (const int* i = std::get_if<int>(&*value)) {
          sqlite3_bind_int(st, 2, *i);
        } else {
          const std::string& s = std::get<std::string>(*value);
          sqlite3_bind_text(st, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
      }
      if (sqlite3_step(st) != SQLITE_DONE) return bad();
      sqlite3_reset(st);
    }
    if (sqlite3_step(commit.s) != SQLITE_DONE) return bad();
    sqlite3_reset(commit.s);
    return true;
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

// Uncommitted writes are dropped, as in a crash: only Commit decides what a frame saves.
KvStore::~KvStore() = default;

void KvStore::SetLog(Log& log) {
  if (backend_) backend_->log = &log;
}

int KvStore::GetInt(std::string_view key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (const int* v = std::get_if<int>(&it->second)) return *v;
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
  if (!backend_) return;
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

  bool ok;
  if (b.refill) {
    std::map<std::string, std::optional<Value>, std::less<>> all;
    for (const auto& [k, v] : values_) all.emplace(k, v);
    ok = b.Write(all, why);
    if (ok)
      b.log->Write("store: save file " + b.path + " had vanished; wrote it again with " +
                   std::to_string(all.size()) + " entries");
  } else {
    ok = b.Write(pending_, why);
    if (ok && b.failing) b.log->Write("store: saving to " + b.path + " works again");
  }
  if (ok) {
    pending_.clear();
    b.failing = false;
    b.refill = false;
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
  if (existed && !keptLog.empty() && fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0) {
    // SQLite would take the empty file for a new database and drop the log with the progress.
    err = {SQLITE_CORRUPT, "the database file is empty but its write-ahead log is not"};
    opened = false;
  } else {
    opened = backend->Open(store->values_, notes, err);
  }
  if (!opened) {
    std::string reason = Printable(err.text);
    if (!err.Corrupt()) {
      // Not the file's fault: leave it exactly as it is and read what we can.
      OpenError readErr;
      if (!backend->ReadOnly(store->values_, notes, readErr)) {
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
    if (fresh.inUse || !fresh.Held() || !backend->Open(store->values_, notes, again)) {
      std::string cause = fresh.inUse     ? "another running copy of the game took the path"
                          : !fresh.Held() ? std::string(std::strerror(fresh.error))
                                          : Printable(again.text);
      log.Write("store: save file " + path + " was unusable (" + reason + "); moved it to " + aside +
                ", but a fresh one cannot be created (" + cause + "); " + kMemoryOnly);
      return store;
    }
    backend->lock = std::move(fresh);
    log.Write("store: save file " + path + " was unusable (" + reason + "); moved it to " + aside +
              " and started a fresh store");
  }
  for (auto& n : notes) log.Write(std::move(n));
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
