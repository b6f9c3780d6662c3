// The autoplay's policies on observations made by hand: what is seen in, the task or press out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autoplay/policy.h"
#include "platform/world.h"

namespace {

using app::autoplay::Observation;
using app::autoplay::Spot;
using app::autoplay::Task;

// Hands that only record: every spot can be walked to unless listed, presses always land.
struct RecordingHands : app::autoplay::Hands {
  std::vector<engine::ObjectRef> presses;
  std::vector<engine::ObjectRef> unreachable;
  std::vector<engine::Vec3> unreachableAt;
  bool Press(const engine::ObjectRef& widget) override {
    presses.push_back(widget);
    return static_cast<bool>(widget);
  }
  bool Walk(engine::Vec3, engine::Vec3, float) override { return false; }  // there at once
  void ClearWalk() override {}
  void ReleaseStick() override {}
  bool Reachable(engine::Vec3, engine::Vec3 to) override {
    for (const engine::Vec3& u : unreachableAt)
      if (u.x == to.x && u.z == to.z) return false;
    return true;
  }
  std::vector<app::autoplay::Box2> Obstacles() override { return {}; }
};

class AutoplayPolicy : public ::testing::Test {
 protected:
  // A shown spot at floor point (x, z).
  Spot At(const char* name, float x, float z) {
    engine::Object& o = world.CreateObject(name);
    o.SetLocalPosition(engine::Vec3(x, 0.0f, z));
    return {o, engine::Vec3(x, 0.0f, z), true, true};
  }
  app::autoplay::PadSeen Pad(const char* name, float x, float z, const char* tag, int price) {
    app::autoplay::PadSeen p;
    static_cast<Spot&>(p) = At(name, x, z);
    p.tag = tag;
    p.price = price;
    return p;
  }
  app::autoplay::TableSeen Table(float x, float z, int chips, int stake = 500) {
    app::autoplay::TableSeen t;
    t.present = t.open = t.shown = true;
    t.pickUp = At("ChipsCollect", x, z);
    t.playPoint = At("PlayPoint", x + 2, z);
    t.upgradeSpots.push_back(At("Upgrade Spot", x, z + 2));
    t.chips = chips;
    t.stake = stake;
    return t;
  }
  Observation Seen(int money, int chips) {
    Observation o;
    o.now = 100;
    o.money = money;
    o.chips = chips;
    o.clothingLevel = 1;
    return o;
  }
  // What a fresh sensible policy takes up on `seen`.
  std::pair<Task, engine::ObjectRef> Chosen(const Observation& seen) {
    app::autoplay::SensiblePolicy policy(1, hands);
    policy.Decide(seen);
    return {policy.task(), policy.target()};
  }

  engine::World world;
  RecordingHands hands;
};

// Which pad the sensible policy pays into, by price, tag and money.
TEST_F(AutoplayPolicy, SensiblePaysIntoTheCheapestPadTheMoneyAllows) {
  struct Case {
    const char* what;
    int money;
    const char* tagA;
    int priceA;
    const char* tagB;
    int priceB;
    int clothing;
    char expected;  // 'A', 'B' or '-' (no pad)
  };
  const Case cases[] = {
      {"the cheaper of two", 1000, "MachineUnlock", 800, "MachineUnlock", 300, 1, 'B'},
      {"more than the money: none", 200, "MachineUnlock", 800, "MachineUnlock", 300, 1, '-'},
      {"luck counts three times its price", 1000, "LuckTag", 300, "MachineUnlock", 800, 1, 'B'},
      {"luck must leave two thirds", 500, "LuckTag", 200, "MachineUnlock", 900, 1, '-'},
      {"luck with money to spare", 1000, "LuckTag", 200, "MachineUnlock", 900, 1, 'A'},
      {"a room with a third of its price in hand", 400, "DiceGameTag", 1000, "MachineUnlock", 900, 1, 'A'},
      {"a room with less than a third", 300, "DiceGameTag", 1000, "MachineUnlock", 900, 1, '-'},
      {"a table is not paid in part", 400, "MachineUnlock", 1000, "MachineUnlock", 900, 1, '-'},
      {"the exchanger before a cheaper pad", 1000, "ExchangeUnlock", 500, "MachineUnlock", 100, 1, 'A'},
      {"the car room waits for the second outfit", 1000, "CarGameTag", 100, "MachineUnlock", 900, 1, 'B'},
      {"the car room with it", 1000, "CarGameTag", 100, "MachineUnlock", 900, 2, 'A'},
      {"a FREE pad, with money in hand", 10, "MachineUnlock", 0, "MachineUnlock", 900, 1, 'A'},
      {"a FREE pad, without", 0, "MachineUnlock", 0, "MachineUnlock", 900, 1, '-'},
      {"MAX (no price) is never paid", 1000, "LuckTag", -1, "MachineUnlock", 900, 1, 'B'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Observation seen = Seen(c.money, 0);
    seen.clothingLevel = c.clothing;
    seen.pads = {Pad("A", 10, 0, c.tagA, c.priceA), Pad("B", 20, 0, c.tagB, c.priceB)};
    auto [task, target] = Chosen(seen);
    if (c.expected == '-') {
      EXPECT_NE(task, Task::Pay);
    } else {
      EXPECT_EQ(task, Task::Pay);
      EXPECT_EQ(target, seen.pads[c.expected == 'A' ? 0 : 1].ref);
    }
  }
}

// The tutorial's hint leads; no pad is paid into on the side while it does.
TEST_F(AutoplayPolicy, SensibleFollowsTheTutorialsHint) {
  struct Case {
    const char* what;
    char hintAt;  // 'P' the pad, 'C' the table's pick-up, 'R' its play point
    int chips;
    Task task;
    char target;  // 'P', 'C', 'R'
  };
  const Case cases[] = {
      {"a pad: pay", 'P', 0, Task::Pay, 'P'},
      {"a pick-up: collect", 'C', 0, Task::Collect, 'C'},
      {"a play point with chips for a stake: play", 'R', 500, Task::Round, 'R'},
      {"a play point without: fetch the chips first", 'R', 499, Task::Collect, 'C'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Observation seen = Seen(1000, c.chips);
    seen.tutorialLeads = true;
    seen.pads = {Pad("Pad", 10, 0, "MachineUnlock", 300), Pad("Cheap Pad", -10, 0, "MachineUnlock", 10)};
    seen.tables = {Table(20, 0, 0)};
    const Spot& pick = seen.tables[0].pickUp;
    const Spot& play = seen.tables[0].playPoint;
    const Spot& at = c.hintAt == 'P' ? seen.pads[0] : c.hintAt == 'C' ? pick : play;
    seen.tutorialTarget = At("Tutorial Target", at.at.x + 0.2f, at.at.z);
    auto [task, target] = Chosen(seen);
    EXPECT_EQ(task, c.task);
    EXPECT_EQ(target, c.target == 'P' ? seen.pads[0].ref : c.target == 'C' ? pick.ref : play.ref);
  }
  // No hint shown while the tutorial leads: nothing bought.
  Observation seen = Seen(1000, 0);
  seen.tutorialLeads = true;
  seen.pads = {Pad("Pad", 10, 0, "MachineUnlock", 300)};
  EXPECT_NE(Chosen(seen).first, Task::Pay);
}

// With nothing to buy: venues, floor chips, piles, the exchanger, in that order of worth.
TEST_F(AutoplayPolicy, SensibleCollectsWhatIsWorthTheWalk) {
  struct Case {
    const char* what;
    int venueMoney;
    bool floorChip;
    int carried, onPile;
    Task task;
  };
  const Case cases[] = {
      {"money waiting at a venue", 300, true, 100, 50, Task::Venue},
      {"too little there: a floor chip", 299, true, 0, 50, Task::FloorChip},
      {"the fullest pile", 0, false, 10, 50, Task::Collect},
      {"many chips carried: the exchanger first", 0, false, 60, 50, Task::Exchange},
      {"a pile too small to walk to: exchange what is carried", 0, false, 15, 7, Task::Exchange},
      {"only a small pile: wait by it", 0, false, 0, 7, Task::Collect},
      {"nothing at all", 0, false, 0, 0, Task::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Observation seen = Seen(0, c.carried);
    app::autoplay::VenueSeen venue;
    static_cast<Spot&>(venue) = At("Bar", 5, 5);
    venue.venue = true;
    venue.money = c.venueMoney;
    seen.venues = {venue};
    if (c.floorChip) {
      app::autoplay::FloorChipSeen chip;
      static_cast<Spot&>(chip) = At("Chip", 3, 0);
      chip.chip = true;
      seen.floorChips = {chip};
    }
    seen.tables = {Table(10, 0, c.onPile, 10000)};  // a stake too big for a round
    seen.exchangers = {At("Exchanger", -10, 0)};
    EXPECT_EQ(Chosen(seen).first, c.task);
  }
}

// A target the walk cannot reach is given up for the next one.
TEST_F(AutoplayPolicy, SensibleSkipsWhatCannotBeReached) {
  Observation seen = Seen(1000, 0);
  seen.pads = {Pad("A", 10, 0, "MachineUnlock", 100), Pad("B", 20, 0, "MachineUnlock", 300)};
  hands.unreachableAt = {seen.pads[0].at};
  auto [task, target] = Chosen(seen);
  EXPECT_EQ(task, Task::Pay);
  EXPECT_EQ(target, seen.pads[1].ref);
}

// The betting panel: a few stakes on one side, never more than a quarter of the chips; too few
// chips for one, and the round is left.
TEST_F(AutoplayPolicy, SensibleBetsAQuarterOfTheChipsAtMost) {
  struct Case {
    int chips;
    int stakes;
    bool leaves;
  };
  const Case cases[] = {{4000, 2, false}, {100000, 3, false}, {600, 1, false}, {499, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chips);
    Observation seen = Seen(0, c.chips);
    seen.betting.shown = true;
    seen.betting.charge = "500";
    seen.betting.red = {At("RED", 0, 0).ref, true};
    seen.betting.black = {At("BLACK", 0, 0).ref, true};
    seen.betting.close = {At("Close", 0, 0).ref, true};
    app::autoplay::SensiblePolicy policy(1, hands);
    hands.presses.clear();
    for (int i = 0; i < 20; ++i, seen.now += 0.2) policy.Decide(seen);
    int red = 0, black = 0, close = 0;
    for (const engine::ObjectRef& p : hands.presses) {
      red += p == seen.betting.red.ref;
      black += p == seen.betting.black.ref;
      close += p == seen.betting.close.ref;
    }
    EXPECT_EQ(red + black, c.stakes);
    EXPECT_TRUE(red == 0 || black == 0) << "one side only";
    EXPECT_EQ(close > 0, c.leaves);
    // The panel closed: the round counts when a stake was placed.
    seen.betting.shown = false;
    policy.Decide(seen);
    EXPECT_EQ(policy.roundsPlayed(), c.stakes > 0 ? 1 : 0);
  }
}

// At a table's upgrade spot the panel's cheaper affordable step is bought, two a visit at most,
// then the panel is closed; a panel it did not come for is closed at once.
TEST_F(AutoplayPolicy, SensibleBuysUpgradesItCameFor) {
  Observation seen = Seen(4000, 0);
  seen.tables = {Table(10, 0, 0, 10000)};
  seen.tables[0].upgradePrice = 500;
  app::autoplay::SensiblePolicy policy(1, hands);
  policy.Decide(seen);
  ASSERT_EQ(policy.task(), Task::TableUpgrade);
  policy.Steer(seen);  // there at once
  ASSERT_TRUE(policy.arrived());
  seen.upgradePanel.shown = true;
  seen.upgradePanel.time = {At("Time", 0, 0).ref, true};
  seen.upgradePanel.capacity = {At("Capacity", 0, 0).ref, true};
  seen.upgradePanel.timePrice = "700";
  seen.upgradePanel.capacityPrice = "600";
  seen.upgradePanel.close = At("X", 0, 0).ref;
  for (int i = 0; i < 4; ++i) policy.Decide(seen);
  ASSERT_EQ(hands.presses.size(), 4u);
  EXPECT_EQ(hands.presses[0], seen.upgradePanel.capacity.ref);
  EXPECT_EQ(hands.presses[1], seen.upgradePanel.capacity.ref);
  EXPECT_EQ(hands.presses[2], seen.upgradePanel.close);
  EXPECT_EQ(policy.task(), Task::None);

  // A panel it did not come for: closed at once.
  app::autoplay::SensiblePolicy other(1, hands);
  hands.presses.clear();
  seen.upgradePanel.capacityPrice = "MAX";
  other.Decide(seen);
  ASSERT_EQ(hands.presses.size(), 1u);
  EXPECT_EQ(hands.presses[0], seen.upgradePanel.close);
}

// The random policy takes up only what it can do: no pay-in without money, no exchange without
// chips, no round without a stake's chips.
TEST_F(AutoplayPolicy, RandomChoosesOnlyWhatItCanDo) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    Observation seen = Seen(0, 0);
    seen.pads = {Pad("Pad", 10, 0, "MachineUnlock", 100)};
    seen.exchangers = {At("Exchanger", -10, 0)};
    seen.tables = {Table(20, 0, 0)};
    seen.shop = At("Shop", 0, 10);
    app::autoplay::FloorChipSeen chip;
    static_cast<Spot&>(chip) = At("Chip", 3, 0);
    chip.chip = true;
    seen.floorChips = {chip};
    app::autoplay::RandomPolicy policy(seed, hands);
    policy.Decide(seen);
    EXPECT_EQ(policy.task(), Task::FloorChip);
    EXPECT_EQ(policy.target(), chip.ref);
  }
}

// An open panel gets a few presses on what can be pressed, then its close button.
TEST_F(AutoplayPolicy, RandomPressesAFewButtonsThenCloses) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    Observation seen = Seen(1000, 0);
    seen.shopPanel.shown = true;
    seen.shopPanel.luck = {At("Luck", 0, 0).ref, true};
    seen.shopPanel.gleamer = {At("Gleamer", 0, 0).ref, false};
    seen.shopPanel.star = {At("Star", 0, 0).ref, true};
    seen.shopPanel.close = At("Close", 0, 0).ref;
    app::autoplay::RandomPolicy policy(seed, hands);
    hands.presses.clear();
    for (int i = 0; i < 8; ++i) policy.Decide(seen);
    int run = 0, closes = 0;
    for (const engine::ObjectRef& p : hands.presses) {
      EXPECT_NE(p, seen.shopPanel.gleamer.ref) << "pressed a button that cannot be pressed";
      if (p == seen.shopPanel.close) {
        ++closes;
        run = 0;
      } else {
        EXPECT_LT(++run, 4) << "more than three presses before closing";
      }
    }
    EXPECT_GE(closes, 1);
  }
}

}  // namespace
