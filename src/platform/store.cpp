// The key/value store in memory and its frame commit to the save file (store_backend.h).
#include "platform/store.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/log.h"
#include "platform/store_backend.h"

namespace fs = std::filesystem;

namespace engine {

using namespace savefile;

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
