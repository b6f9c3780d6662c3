#include "platform/browser_store.h"

#include "platform/log.h"

namespace engine {

BrowserStore::BrowserStore(Writer& writer, Log& log, std::string where, bool readOnly)
    : KvStore(Queued{}), writer_(writer), log_(&log), where_(std::move(where)), readOnly_(readOnly) {}

BrowserStore::~BrowserStore() = default;

void BrowserStore::Load(std::string_view key, const Value& value) {
  if (const int* i = std::get_if<int>(&value))
    SetInt(key, *i);
  else
    SetString(key, std::get<std::string>(value));
  // What the storage holds already is not a change to save. Only called before play, when
  // nothing else is queued.
  TakePending();
}

void BrowserStore::Commit() {
  // Another tab saves this game: this one plays on in memory and never writes over it.
  if (readOnly_ || writing_ || PendingCount() == 0) return;
  if (failing_ && --retryIn_ > 0) return;
  inFlight_ = TakePending();
  writing_ = true;
  writer_.Write(++batch_, inFlight_);
}

void BrowserStore::Done(uint64_t batch, bool ok, std::string_view why) {
  if (!writing_ || batch != batch_) return;
  writing_ = false;
  if (ok) {
    inFlight_.clear();
    if (failing_) log_->Write("store: saving to " + where_ + " works again");
    failing_ = false;
    return;
  }
  Requeue(std::move(inFlight_));
  inFlight_.clear();
  if (!failing_)
    log_->Write("store: cannot save to " + where_ + " (" + std::string(why) +
                "); changes are kept in memory and retried");
  failing_ = true;
  retryIn_ = kRetryEvery;
}

}  // namespace engine
