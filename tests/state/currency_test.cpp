/*
 * Drives the money balance, its refresh events and the round events. The balance tests seed the
 * store by key, call Currency, and compare the stored current and last balances with the pairs the
 * probe received. The events are reached statically and hold subscribers that belong to a single
 * test, so each subscription has to be taken off again before its owner goes away. The later tests
 * build scene objects in the world to show when a component raises or receives events.
 */
#include <climits>

#include "state/game_database.h"
#include "state/state_test_support.h"

using GD = GameDatabase;

namespace {
// Records each money refresh as a (current, previous) pair. The handler captures this, so Detach
// must run before the probe is destroyed, or the event would call into a dead object.
struct Probe {
  std::vector<std::pair<int, int>> money;
  void Attach() {
    Currency::RefreshCurrency.Subscribe(this, "probe",
                                        [this](int v, int last) { money.emplace_back(v, last); });
  }
  void Detach() { Currency::RefreshCurrency.Unsubscribe(this, "probe"); }
};
}  // namespace

class CurrencyTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    probe.Attach();
  }
  void TearDown() override {
    probe.Detach();
    StateTest::TearDown();
  }
  Probe probe;
};

TEST_F(CurrencyTest, AddStoresPreviousThenCurrentAndReportsTheAmount) {
  store().SetInt("ID_CURRENCY_CURRENT", 1000);
  store().SetInt("Collection_LifeTime_Money", 1000);
  store().SetInt("Collection_LifeTime_Money_Last", 2500);
  // The old 1000 moves to the last balance and 1000 + 250 = 1250 becomes current; the event
  // carries them in that order, current first.
  Currency::Add(250);
  EXPECT_EQ(GD::CurrentBalance(), 1250);
  EXPECT_EQ(GD::LastBalance(), 1000);
  EXPECT_EQ(probe.money, (std::vector<std::pair<int, int>>{{1250, 1000}}));
  EXPECT_EQ(store().GetInt("Collection_LifeTime_Money"), 1250);

  // Near the top the balance and the lifetime counter saturate instead of wrapping negative.
  store().SetInt("ID_CURRENCY_CURRENT", INT_MAX - 10);
  store().SetInt("Collection_LifeTime_Money", INT_MAX - 10);
  Currency::Add(1000);
  EXPECT_EQ(GD::CurrentBalance(), INT_MAX);
  EXPECT_EQ(GD::LastBalance(), INT_MAX - 10);
  EXPECT_EQ(store().GetInt("Collection_LifeTime_Money"), INT_MAX);
  // Adding the largest int to a balance already at the top must also leave it there.
  Currency::Add(INT_MAX);
  EXPECT_EQ(GD::CurrentBalance(), INT_MAX);
}

TEST_F(CurrencyTest, WithDrawTrimsOncePerFullHundredThenClampsAtZero) {
  GameManager& gm = MakeGameManager();
  struct Case {
    int balance, value;
    int trims, after;
  };
  // The trim count is the requested amount divided by 100, rounded down: 250 gives 2 and 99 gives
  // 0. It follows the request, not what the balance can cover, so asking 500 of 300 still trims 5
  // times while the balance stops at 0. Withdrawing 0 still raises one refresh, with 0 and 0.
  for (Case c : {Case{1000, 250, 2, 750}, Case{1000, 99, 0, 901}, Case{1000, 100, 1, 900},
                 Case{300, 500, 5, 0}, Case{0, 0, 0, 0}}) {
    store().SetInt("ID_CURRENCY_CURRENT", c.balance);
    // The manager and the probe live across all cases, so their records are cleared to count one
    // withdrawal at a time.
    gm.removeMoneyBundleCalls = 0;
    probe.money.clear();
    Currency::WithDraw(c.value);
    EXPECT_EQ(gm.removeMoneyBundleCalls, c.trims) << c.value;
    EXPECT_EQ(GD::CurrentBalance(), c.after) << c.value;
    EXPECT_EQ(GD::LastBalance(), c.balance) << c.value;
    EXPECT_EQ(probe.money, (std::vector<std::pair<int, int>>{{c.after, c.balance}})) << c.value;
  }
  // A withdrawal reports no money event.
  EXPECT_EQ(store().GetInt("Collection_LifeTime_Money"), 0);
  EXPECT_TRUE(rec->calls.empty());

  Currency::ResetBalance();
  EXPECT_EQ(GD::CurrentBalance(), 0);
  EXPECT_EQ(GD::LastBalance(), 0);
}

// The trims run against the balance before it falls: 40 money allows 10 of the 15 bundles shown.
// Against the balance after (0) the whole stack would go.
TEST_F(CurrencyTest, WithDrawTrimsAgainstTheBalanceBeforeItFalls) {
  GameManager& gm = MakeGameManager();
  PlayerJoyStickController& pc = MakePlayerAndAgents(gm);
  pc.CollectedMoneyBundle = Bundles(pc.SpawnPoint.get(), 15);
  store().SetInt("ID_CURRENCY_CURRENT", 40);
  // 100 / 100 makes a single trim, and that one call removes five bundles: a trim cuts the stack
  // down to what the balance allows rather than taking one bundle per call.
  Currency::WithDraw(100);
  EXPECT_EQ(pc.CollectedMoneyBundle.size(), 10u);
  EXPECT_EQ(GD::CurrentBalance(), 0);
}

TEST_F(CurrencyTest, CurrencyObjectShowsBothStoredBalancesWhenItStarts) {
  store().SetInt("ID_CURRENCY_CURRENT", 300);
  store().SetInt("ID_CURRENCY_LAST", 200);
  store().SetInt("ID_CURRENCY_CHIPS_CURRENT", 12);
  std::vector<std::string> order;
  // Subscribed before the object exists, since its first refresh is raised while the scene loads
  // and would otherwise be missed. No last chips value is stored, so that one reads as 0.
  Currency::RefreshCurrency.Subscribe(this, "order", [&](int v, int last) {
    order.push_back("money " + std::to_string(v) + "/" + std::to_string(last));
  });
  Currency::RefreshChips.Subscribe(this, "order", [&](int v, int last) {
    order.push_back("chips " + std::to_string(v) + "/" + std::to_string(last));
  });
  world->BeginLoad();
  world->CreateObject("Currency").AddComponent<Currency>();
  world->EndLoad();
  EXPECT_EQ(order, (std::vector<std::string>{"money 300/200", "chips 12/0"}));
  // Both handlers hold a reference to the local order vector, so they must be gone before the test
  // returns.
  Currency::RefreshCurrency.Unsubscribe(this, "order");
  Currency::RefreshChips.Unsubscribe(this, "order");
}

namespace {
// Follows the round events while enabled, as the betting panel and the player do.
struct RoundListener : engine::Component {
  std::vector<std::string> seen;
  void OnEnable() override {
    EventManager::OnGameTrigger.Subscribe(this, &RoundListener::OnGame);
    EventManager::OnMiniGameComplete.Subscribe(this, &RoundListener::OnComplete);
  }
  // Takes off one subscription per event, matching the one that OnEnable adds. An extra OnEnable
  // therefore leaves a subscription behind that has to be removed by hand.
  void OnDisable() override {
    EventManager::OnGameTrigger.Unsubscribe(this, &RoundListener::OnGame);
    EventManager::OnMiniGameComplete.Unsubscribe(this, &RoundListener::OnComplete);
  }
  void OnGame(MiniGameType t) { seen.push_back("game " + std::to_string(static_cast<int>(t))); }
  void OnComplete() { seen.push_back("complete"); }
};
}  // namespace

TEST_F(CurrencyTest, GameEventsReachEnabledSubscribersOnly) {
  engine::Object& o = world->CreateObject("Panel");
  auto& l = o.AddComponent<RoundListener>();
  EventManager::Event_OnGameTrigger(MiniGameType::DiceGame);
  EventManager::Event_OnMiniGameComplete();
  // Deactivating the object runs OnDisable, so the card game event goes unrecorded; reactivating
  // it subscribes the listener again.
  o.SetActive(false);
  EventManager::Event_OnGameTrigger(MiniGameType::CardGame);
  o.SetActive(true);
  // A second subscription of the same pair runs twice; one unsubscribe removes one of them.
  l.OnEnable();
  EventManager::Event_OnMiniGameComplete();
  EventManager::OnMiniGameComplete.Unsubscribe(&l, &RoundListener::OnComplete);
  EventManager::Event_OnMiniGameComplete();
  EventManager::RaiseEvent_OnMachineUpgradeTrigger(MiniGameType::HorseGame);  // no subscriber: nothing
  // One game and one complete come from the first round, two completes from the doubled
  // subscription, and one more after a single unsubscribe.
  EXPECT_EQ(l.seen, (std::vector<std::string>{"game 2", "complete", "complete", "complete", "complete"}));
  // The direct OnEnable call doubled this subscription too. One copy is removed here because
  // destroying the listener takes off just one, and the event would not end up empty.
  EventManager::OnGameTrigger.Unsubscribe(&l, &RoundListener::OnGame);
  world.reset();  // destroying the scene disables the listener, which unsubscribes
  EXPECT_TRUE(EventManager::OnGameTrigger.Empty());
  EXPECT_TRUE(EventManager::OnMiniGameComplete.Empty());
}
