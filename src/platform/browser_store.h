#pragma once
// The save store of the browser build: the same keys and values as the native save, kept in the
// browser's storage (IndexedDB) by an asynchronous writer. Each frame's changes go out as one
// batch, all or nothing; while a batch is on its way the next frames' changes wait and go out
// together, so batches land in order. A batch that fails is reported once, its changes are queued
// again (under any newer change to the same key) and retried; nothing is dropped. A store opened
// read-only (another tab holds the save) reads the saved values and never writes.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/store.h"

namespace engine {

class BrowserStore : public KvStore {
 public:
  using Changes = KvStore::Changes;
  // Where batches go. Write answers with Done(batch, ...) on the store, at once or later.
  class Writer {
   public:
    virtual ~Writer() = default;
    virtual void Write(uint64_t batch, const Changes& changes) = 0;
  };
  // Commits after a failure before the next try (about half a second at the game's rate).
  static constexpr int kRetryEvery = 30;

  // `where` names the storage in messages ("the browser's storage").
  BrowserStore(Writer& writer, Log& log, std::string where, bool readOnly);
  ~BrowserStore() override;

  // A saved value, before play starts: in memory, not written back.
  void Load(std::string_view key, const Value& value);
  void Commit() override;
  // The writer's answer for a batch; answers for a batch other than the one on its way are ignored.
  void Done(uint64_t batch, bool ok, std::string_view why);

  bool readOnly() const { return readOnly_; }
  bool writing() const { return writing_; }
  bool failing() const { return failing_; }
  // Changes not yet known to be saved: queued plus on their way.
  size_t UnsavedCount() const { return PendingCount() + inFlight_.size(); }
  void UseLog(Log& log) { log_ = &log; }

 private:
  Writer& writer_;
  Log* log_;
  std::string where_;
  bool readOnly_;
  bool writing_ = false;
  bool failing_ = false;
  int retryIn_ = 0;
  uint64_t batch_ = 0;
  Changes inFlight_;
};

}  // namespace engine
