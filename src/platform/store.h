#pragma once
// Key-value settings store: the game's only saved state.
//
// Reads come from memory. Every write is applied to memory at once and queued; Commit() (the host
// calls it at the end of each frame) writes the frame's queued changes to the SQLite file in one
// transaction, so a crash loses at most the current frame and never half of one. A store that
// cannot be written keeps working in memory and says so in the log; it never throws.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Log;

class KvStore {
 public:
  using Value = std::variant<int, std::string>;

  KvStore();
  // Writes not yet committed are dropped, as in a crash.
  virtual ~KvStore();
  KvStore(const KvStore&) = delete;
  KvStore& operator=(const KvStore&) = delete;

  // A key stored with the other type reads as the default, except text that is a whole number in
  // the 32-bit range, which GetInt reads as that number (other text is logged once per key).
  int GetInt(std::string_view key, int def = 0) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;
  // At most the first maxBytes bytes of the text: for values short by nature (a switch, a name),
  // so a damaged save holding megabytes there is not copied at every read.
  std::string GetStringPrefix(std::string_view key, size_t maxBytes, std::string_view def = "") const;
  bool HasKey(std::string_view key) const;
  // A key keeps the type of its latest write.
  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  // Sorted by key (byte order), for the overlay and JSON dumps.
  std::vector<std::pair<std::string, Value>> Entries() const;

  // Makes the writes since the last Commit durable in one transaction. A failure is logged once
  // (and its recovery once); the changes stay queued and are retried at the next Commit.
  virtual void Commit();
  // The file this store saves to (or retries saving to, when it could only be read at start);
  // "" for an in-memory store.
  const std::string& Path() const;
  // Where failures while running are reported; the log given to OpenStoreFile until then.
  // The log must outlive the store.
  void SetLog(Log& log);
  // Changes not yet durable (written since the last successful Commit).
  size_t PendingCount() const { return pending_.size(); }
  // Bumped by every write that changes a value (and every delete): what a label shows from the
  // store needs redoing only when this moved.
  uint64_t Revision() const { return revision_; }

  struct Backend;  // the SQLite side (store_backend.h)

 protected:
  // For stores that save somewhere other than a file (the browser's storage): writes are queued
  // as for a file, and the subclass's Commit takes them.
  struct Queued {};
  explicit KvStore(Queued);
  using Changes = std::map<std::string, std::optional<Value>, std::less<>>;
  // The queued changes, leaving none queued.
  Changes TakePending();
  // Changes that could not be saved, queued again under any newer change to the same key.
  void Requeue(Changes changes);

 private:
  friend std::unique_ptr<KvStore> OpenStoreFile(const std::string& path, Log& log, std::string* refused);
  void Queue(std::string_view key, const Value* value);  // null: deleted
  Value& Slot(std::string_view key);

  std::map<std::string, Value, std::less<>> values_;
  // Latest change per key since the last durable Commit; nullopt means deleted.
  std::map<std::string, std::optional<Value>, std::less<>> pending_;
  std::unique_ptr<Backend> backend_;
  bool queued_ = false;  // queue writes without a file (see Queued)
  uint64_t revision_ = 1;
  mutable std::set<std::string, std::less<>> textWarned_;  // keys GetInt found holding other text
};

// Opens (creating file and directories as needed) the store at `path` and holds an exclusive lock
// on the file for the store's life. Never throws; every problem is one line in `log`:
// - a file SQLite reports as not a database or malformed is moved aside to
//   `<path>.corrupt-<UTC time>` with its journal files, and the game starts on a fresh store;
// - any other failure (full disk, permissions, busy, I/O) leaves the file exactly where it is: its
//   values are loaded read-only when they can be read (changes stay in memory and opening for
//   writing is retried), otherwise the store is in memory only (Path() is "");
// - a journal file that is not SQLite's, or that has no save beside it, is moved aside.
// A path naming anything but a regular file, or a save another process holds, is refused and
// nothing is touched: null with the reason in `*refused`, or without `refused` a memory store and
// the reason in the log.
std::unique_ptr<KvStore> OpenStoreFile(const std::string& path, Log& log, std::string* refused = nullptr);
std::unique_ptr<KvStore> MakeMemoryStore();
// "$XDG_DATA_HOME/<game>/" or "~/.local/share/<game>/" (with a trailing slash).
std::string DefaultSaveDir(std::string_view game);

}  // namespace engine
