// The bar's and the restaurant's income, collecting their piles, and the exchange step timer.
#include <string>

#include "platform/ui.h"
#include "progression/income_venue.h"
#include "progression/money_exchange.h"
#include "state/state_test_support.h"

namespace {

using engine::Object;

// Runs BarShop, Restaurant and MoneyExchange frame by frame in a test world at 60 frames a second,
// so exact frame counts can be checked. MakeVenue builds a venue with a chosen number of piles,
// and scripted random integers decide which pile each income of 100 lands on. The test then reads
// the total, its label and the stacked bundles, or takes them back through DeductCoin. The base
// SetUp must run first, because the first-start flag is written to the store it prepares.
struct VenueTest : StateTest {
  void SetUp() override {
    StateTest::SetUp();
    store().SetInt("IS_FIRST_TIME", 1);  // no first-start grant in these balances
  }
  // Piles are children of the venue and are listed before a frame runs, so the venue starts with
  // its list complete. V needs a ChipCollectDatas list.
  template <class V>
  V& MakeVenue(int piles) {
    Object& o = world->CreateObject("Venue");
    V& v = o.AddComponent<V>();
    for (int i = 0; i < piles; ++i) {
      ChipCollectData d;
      d.SpwanPoint = &world->CreateObject("Pile " + std::to_string(i), &o);
      v.ChipCollectDatas.push_back(d);
    }
    return v;
  }
};

TEST_F(VenueTest, IncomeComesFiveSecondsAfterOpeningThenEveryTwentyFive) {
  MakeGameManager();
  BarShop& bar = MakeVenue<BarShop>(3);
  bar.Bar_CollectCoin = &world->CreateObject("Label").AddComponent<engine::Text>();
  world->RunFrames(1);  // the venue and the game manager (which draws the floor chips' stride) start
  // Scripted only after the start frame, so start-up draws cannot use these up. The four incomes
  // land on piles 2, 0, 2 and 2.
  world->random().ScriptInts({2, 0, 2, 2});
  int64_t started = world->time().frameCount;
  ASSERT_TRUE(world->RunUntil([&] { return bar.CollectCoins > 0; }, 2000));
  EXPECT_EQ(world->time().frameCount - started, 300);  // 5 s
  EXPECT_EQ(bar.CollectCoins, 100);
  EXPECT_EQ(bar.Bar_CollectCoin->text, "100");
  ASSERT_EQ(bar.ChipCollectDatas[2].Collection.size(), 1u);
  ASSERT_TRUE(world->RunUntil([&] { return bar.CollectCoins > 100; }, 2000));
  EXPECT_EQ(world->time().frameCount - started, 300 + 1500);  // then 25 s
  EXPECT_EQ(bar.Bar_CollectCoin->text, "200");
  // Two more incomes at 25 s each fit in 51 s, taking 200 to 400, with a second left over before
  // the pile is measured.
  world->RunSeconds(51.0);
  EXPECT_EQ(bar.CollectCoins, 400);

  // Pile 2 holds three bundles stacked 0.125 apart, grown to their size.
  auto& pile = bar.ChipCollectDatas[2];
  ASSERT_EQ(pile.Collection.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(pile.Collection[i]->parent(), pile.SpwanPoint.get());
    EXPECT_NEAR(pile.Collection[i]->localPosition().y, 0.125f * i, 1e-5f);
    EXPECT_NEAR(pile.Collection[i]->localScale().y, 0.3f, 1e-5f);
  }
  EXPECT_EQ(pile.TotalChips, 3.0f);
}

TEST_F(VenueTest, CollectingEmptiesThePilesInListOrderFromTheTop) {
  MakeGameManager();
  Restaurant& r = MakeVenue<Restaurant>(2);
  r.Restaurent_CollectCoin = &world->CreateObject("Label").AddComponent<engine::Text>();
  world->RunFrames(1);
  world->random().ScriptInts({1, 0, 1, 0});
  // Incomes fall at 5, 30, 55 and 80 s, so 81 s gives four, two on each pile.
  world->RunSeconds(5.0 + 3 * 25.0 + 1.0);
  ASSERT_EQ(r.CollectCoins, 400);
  // Taken before collecting, which empties these lists. Pile 0 goes first although pile 1 was paid
  // first.
  std::vector<Object*> expected = {
      r.ChipCollectDatas[0].Collection[1].get(), r.ChipCollectDatas[0].Collection[0].get(),
      r.ChipCollectDatas[1].Collection[1].get(), r.ChipCollectDatas[1].Collection[0].get()};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(r.DeductCoin(100), expected[i]) << i;
    EXPECT_EQ(r.Restaurent_CollectCoin->text, std::to_string(300 - 100 * static_cast<int>(i)));
  }
  EXPECT_EQ(r.DeductCoin(100), nullptr);  // nothing left: none, and the count stays at 0
  EXPECT_EQ(r.CollectCoins, 0);
  EXPECT_EQ(r.ChipCollectDatas[0].TotalChips, 2.0f);  // never lowered
}

TEST_F(VenueTest, AVenueWithoutPilesEarnsNothingItCannotShow) {
  MakeGameManager();
  BarShop& bar = MakeVenue<BarShop>(0);
  // Long enough to pass the income times at 5 s and 30 s.
  world->RunSeconds(31.0);
  EXPECT_EQ(bar.CollectCoins, 0);
  EXPECT_EQ(bar.DeductCoin(100), nullptr);
}

TEST_F(VenueTest, ExchangeStepRunsAfterATenthUnlessStopped) {
  Object& o = world->CreateObject("Exchanger");
  auto& ex = o.AddComponent<MoneyExchange>();
  int done = 0;
  ex.StartExchange([&done] { ++done; });
  // A tenth of a second is six frames: five are too few and the sixth runs the callback.
  world->RunFrames(5);
  EXPECT_EQ(done, 0);
  world->RunFrames(1);
  EXPECT_EQ(done, 1);
  ex.StartExchange([&done] { ++done; });
  world->RunFrames(3);
  ex.StopExchange();
  world->RunSeconds(0.5);
  EXPECT_EQ(done, 1);
}

}  // namespace
