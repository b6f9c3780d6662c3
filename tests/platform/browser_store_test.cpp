#include "platform/browser_store.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "platform/log.h"

using namespace engine;

namespace {

// The browser's storage as the store sees it: batches arrive, and the test answers them (or, with
// `answerAtOnce`, they succeed inside Write, as a synchronous storage would).
struct FakeStorage : BrowserStore::Writer {
  struct Batch {
    uint64_t id;
    BrowserStore::Changes changes;
  };
  std::vector<Batch> batches;
  std::map<std::string, KvStore::Value> saved;
  BrowserStore* store = nullptr;
  bool answerAtOnce = false;

  void Write(uint64_t batch, const BrowserStore::Changes& changes) override {
    batches.push_back({batch, changes});
    if (answerAtOnce) Answer(true);
  }
  // Answers the latest batch: applied whole when it succeeds, not at all when it fails.
  void Answer(bool ok, std::string_view why = "") {
    const Batch& b = batches.back();
    if (ok)
      for (const auto& [k, v] : b.changes) {
        if (v)
          saved[k] = *v;
        else
          saved.erase(k);
      }
    store->Done(b.id, ok, why);
  }
};

std::map<std::string, KvStore::Value> InMemory(const KvStore& s) {
  auto e = s.Entries();
  return {e.begin(), e.end()};
}

struct BrowserStoreTest : ::testing::Test {
  FakeStorage storage;
  Log log;
  std::unique_ptr<BrowserStore> store;
  void Open(bool readOnly = false) {
    store = std::make_unique<BrowserStore>(storage, log, "the browser's storage", readOnly);
    storage.store = store.get();
  }
};

TEST_F(BrowserStoreTest, LoadedValuesAreReadAndNotWrittenBack) {
  Open();
  store->Load("Money", 120);
  store->Load("Name", std::string("Ann"));
  EXPECT_EQ(store->GetInt("Money"), 120);
  EXPECT_EQ(store->GetString("Name"), "Ann");
  store->Commit();
  EXPECT_TRUE(storage.batches.empty());
}

TEST_F(BrowserStoreTest, OneBatchPerFrameAndNoneWhileOneIsOnItsWay) {
  Open();
  store->SetInt("Money", 10);
  store->SetInt("Money", 11);
  store->SetString("Name", "Bo");
  store->Commit();
  ASSERT_EQ(storage.batches.size(), 1u);
  EXPECT_EQ(storage.batches[0].changes.size(), 2u);
  EXPECT_EQ(storage.batches[0].changes.at("Money"), KvStore::Value(11));

  // The storage has not answered: two more frames of changes wait, then go out as one batch.
  store->SetInt("Money", 12);
  store->Commit();
  store->DeleteKey("Name");
  store->Commit();
  EXPECT_EQ(storage.batches.size(), 1u);
  EXPECT_EQ(store->UnsavedCount(), 4u);  // two on their way, two queued
  storage.Answer(true);
  store->Commit();
  ASSERT_EQ(storage.batches.size(), 2u);
  EXPECT_EQ(storage.batches[1].changes.at("Money"), KvStore::Value(12));
  EXPECT_FALSE(storage.batches[1].changes.at("Name").has_value());  // deleted
  storage.Answer(true);
  EXPECT_EQ(store->UnsavedCount(), 0u);
  EXPECT_EQ(storage.saved, InMemory(*store));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(BrowserStoreTest, FailedBatchIsReportedOnceKeptAndRetriedUntilItLands) {
  Open();
  store->SetInt("Money", 5);
  store->SetInt("Stars", 1);
  store->Commit();
  storage.Answer(false, "QuotaExceededError");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("cannot save to the browser's storage (QuotaExceededError)"),
            std::string::npos);
  EXPECT_TRUE(store->failing());
  EXPECT_EQ(store->UnsavedCount(), 2u);

  // A newer value written after the failure wins over the failed one.
  store->SetInt("Money", 6);
  // The retry waits its interval, then sends everything still unsaved; a second failure is not
  // reported again.
  for (int i = 1; i < BrowserStore::kRetryEvery; ++i) store->Commit();
  EXPECT_EQ(storage.batches.size(), 1u);
  store->Commit();
  ASSERT_EQ(storage.batches.size(), 2u);
  EXPECT_EQ(storage.batches[1].changes.at("Money"), KvStore::Value(6));
  EXPECT_EQ(storage.batches[1].changes.at("Stars"), KvStore::Value(1));
  storage.Answer(false, "UnknownError");
  EXPECT_EQ(log.Lines().size(), 1u);

  for (int i = 0; i < BrowserStore::kRetryEvery; ++i) store->Commit();
  ASSERT_EQ(storage.batches.size(), 3u);
  storage.Answer(true);
  EXPECT_FALSE(store->failing());
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_NE(log.Lines()[1].find("saving to the browser's storage works again"), std::string::npos);
  EXPECT_EQ(storage.saved, InMemory(*store));
  EXPECT_EQ(store->UnsavedCount(), 0u);
}

TEST_F(BrowserStoreTest, AnswersForAnotherBatchAreIgnored) {
  Open();
  store->SetInt("Money", 1);
  store->Commit();
  store->Done(storage.batches[0].id + 7, false, "stale");  // not the batch on its way
  EXPECT_TRUE(store->writing());
  EXPECT_TRUE(log.Lines().empty());
  storage.Answer(true);
  store->Done(storage.batches[0].id, false, "twice");  // already answered
  EXPECT_FALSE(store->failing());
  EXPECT_EQ(storage.saved.at("Money"), KvStore::Value(1));
}

TEST_F(BrowserStoreTest, StorageAnsweringInsideWriteSavesEveryFrame) {
  storage.answerAtOnce = true;
  Open();
  for (int frame = 0; frame < 3; ++frame) {
    store->SetInt("Money", frame);
    store->Commit();
  }
  EXPECT_EQ(storage.batches.size(), 3u);
  EXPECT_EQ(storage.saved.at("Money"), KvStore::Value(2));
}

TEST_F(BrowserStoreTest, ReadOnlyStoreNeverWrites) {
  Open(/*readOnly=*/true);
  store->Load("Money", 100);
  store->SetInt("Money", 50);
  for (int i = 0; i < 100; ++i) store->Commit();
  EXPECT_TRUE(storage.batches.empty());
  EXPECT_EQ(store->GetInt("Money"), 50);  // the tab plays on in memory
}

}  // namespace
