// Opening a save: the guard around the file before the store may use it. The lock that keeps a
// second copy of the game out, journals SQLite would drop, a damaged file moved aside and a
// backup copy put in its place.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/log.h"
#include "platform/store_backend.h"

namespace fs = std::filesystem;

namespace engine {

namespace savefile {

void FileLock::Release() {
  if (fd >= 0) close(fd);
  fd = -1;
}

FileLock FileLock::Take(const std::string& path, bool create) {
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

bool FileLock::Guards(const std::string& path) const {
  struct stat a {
  }, b{};
  return fd >= 0 && fstat(fd, &a) == 0 && stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

}  // namespace savefile

using namespace savefile;

namespace {

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

std::string FirstBytes(const std::string& p, size_t n) {
  std::ifstream in(p, std::ios::binary);
  std::string out(n, '\0');
  in.read(out.data(), static_cast<std::streamsize>(n));
  out.resize(static_cast<size_t>(in.gcount()));
  return out;
}

std::string UtcText(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return buf;
}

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

}  // namespace engine
