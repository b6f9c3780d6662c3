// The shipped casino's rooms beyond the lobby: every handler bound to its tables, door, lock and
// price label; every room pad tagged and paying into its own room; play points nearest their own
// tables.
#include <gtest/gtest.h>

#include "analytics/services.h"
#include "app/game_context.h"
#include "machines/card_machine.h"
#include "machines/dice_machine.h"
#include "machines/horse_machine.h"
#include "machines/payable_machine.h"
#include "machines/race_machine.h"
#include "minigames/game_handlers.h"
#include "minigames/mini_game_manager.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "progression/area_unlocks.h"
#include "progression/shop_handler.h"
#include "progression/upgrade_pad.h"
#include "state/game_database.h"

namespace {

using GD = GameDatabase;

// The analytics services are set through a free function, not through a game context, so they are
// reset before and after each test. Otherwise what one test set could carry into the next.
struct ShippedRooms : ::testing::Test {
  void SetUp() override { analytics::SetServices({}); }
  void TearDown() override { analytics::SetServices({}); }
};

// A template because each handler is its own type; it relies on them sharing these member names.
// The ASSERT guards the dereferences below it, but a failure returns from this helper alone, and
// the calling test goes on to the next room.
template <class H>
void ExpectRoomBound(const H& h, const char* price) {
  ASSERT_TRUE(h.EntryDoorHandler && h.LockOBJ && h.TMP_Value && h.Cash_Sprite);
  EXPECT_FALSE(h.EntryDoorHandler->HasUnlocked);
  EXPECT_TRUE(h.LockOBJ->activeInHierarchy());
  EXPECT_EQ(h.TMP_Value->text, price);
}

// Play points are matched to tables by distance, so a point set closer to a neighbour would start
// the neighbour. With tables A and B, if A's point lay nearer to B, NearestMachine would return B
// and the comparison with A would fail. The count is asserted first because an empty list would
// pass the loop without checking anything.
template <class M>
void ExpectPlayPointsNearTheirTables(const std::vector<engine::CompRef<M>>& tables, size_t count) {
  ASSERT_EQ(tables.size(), count);
  for (const auto& t : tables) {
    ASSERT_TRUE(t);
    engine::Object* point = t->PlayPoint.get();
    ASSERT_NE(point, nullptr) << t->gameObject().Path();
    EXPECT_EQ(NearestMachine(tables, point), t.get()) << t->gameObject().Path();
  }
}

TEST_F(ShippedRooms, HandlersAreBoundAndEveryRoomStartsLockedAtItsPrice) {
  app::GameContext game;
  game.world->RunFrames(2);
  MiniGameManager* mgm = MiniGameManager::Instance;
  ASSERT_NE(mgm, nullptr);
  ExpectRoomBound(*mgm->m_DiceGame.get(), "3000");
  ExpectRoomBound(*mgm->m_CardGame.get(), "5000");
  ExpectRoomBound(*mgm->m_HorseGame.get(), "20000");
  ExpectRoomBound(*mgm->m_RaceGame.get(), "25000");
  EXPECT_TRUE(mgm->m_RaceGame->ShowPopUp);
  EXPECT_EQ(mgm->m_HorseGame->NPCCollect.size(), 6u);
  EXPECT_EQ(mgm->m_RaceGame->NPCCollect.size(), 6u);
  // activeSelf reads the figure's own switch, so an inactive parent is not enough to pass: the
  // figures themselves must start switched off.
  for (const auto& npc : mgm->m_HorseGame->NPCCollect) EXPECT_FALSE(npc->activeSelf());
  ExpectPlayPointsNearTheirTables(mgm->m_DiceGame->DiceMachinesCollection, 4);
  ExpectPlayPointsNearTheirTables(mgm->m_CardGame->CardMachines, 4);
  // With a single table the nearest one is a foregone conclusion, so the count alone is checked
  // here.
  ASSERT_EQ(mgm->m_HorseGame->HorseMachinesCollection.size(), 1u);
  ASSERT_EQ(mgm->m_RaceGame->RaceMachinesCollection.size(), 1u);
}

TEST_F(ShippedRooms, EachPadIsTaggedAndPaysIntoItsOwnRoom) {
  struct Case {
    const char* pad;
    const char* tag;
    const char* key;
  };
  app::GameContext game;
  game.world->RunFrames(2);
  // Enough for the four payments of 100 below, so no pad runs short of money.
  GD::SetCurrentBalance(10000);
  int paid = 0;
  for (Case c : {Case{"Casino/Lobby/Lobby/Next Pads/Dice Pad", "DiceGameTag", "PREF_DICE_VALUE"},
                 Case{"Casino/Card Room/Pad", "CardGameTag", "PREF_CARD_VALUE"},
                 Case{"Casino/Horse Room/Pad", "HorseGameTag", "PREF_HORSE_VALUE"},
                 Case{"Casino/Car Room/Pad", "CarGameTag", "PREF_CAR_VALUE"}}) {
    engine::Object* pad = game.Find(c.pad);
    ASSERT_NE(pad, nullptr) << c.pad;
    EXPECT_EQ(pad->tag, c.tag);
    auto* trigger = pad->GetComponent<MiniGameUnlockTrigger>();
    ASSERT_NE(trigger, nullptr) << c.pad;
    // The payment is invoked directly, with no player walking onto the pad. 100 is far below the
    // lowest room price, 3000, so what is read back is a part payment.
    trigger->InvokeEvent(100);
    paid += 100;
    // Each key must hold exactly its own pad's 100. If the card pad paid into the dice room,
    // PREF_CARD_VALUE would still be 0 here.
    EXPECT_EQ(game.store().GetInt(c.key), 100) << c.pad;
    // The balance is checked against the running total: after the third pad 300 is paid and 9700
    // must remain. A pad that charged twice or not at all fails at its own turn.
    EXPECT_EQ(GD::CurrentBalance(), 10000 - paid) << c.pad;
  }
}

// Every pad of the shipped casino names what it opens, and a locked one says why it cannot take
// money now: no money, or the car race's clothing condition.
TEST_F(ShippedRooms, EveryPadNamesItsAreaAndSaysWhyItWaits) {
  const char* titles[][2] = {
      {"Casino/Dice Room/Price Label/Title", "DICE ROOM"},
      {"Casino/Card Room/Pad/Plate/Price Label/Title", "CARD ROOM"},
      {"Casino/Horse Room/Pad/Plate/Price Label/Title", "HORSE ROOM"},
      {"Casino/Car Room/Pad/Plate/Price Label/Title", "CAR RACE"},
      {"Casino/Lobby/Lobby/Pad/Title/Label", "LOBBY"},
      {"Casino/Hall/Exchanger One/Pad/Title/Label", "EXCHANGER"},
      {"Casino/Hall/Tables/Roulette Two/Unlock Pad/Label/Title", "ROULETTE TABLE"},
      {"Casino/Dice Room/Tables/Dice One/Unlock Pad/Label/Title", "DICE TABLE"},
      {"Casino/Card Room/Tables/Card One/Unlock Pad/Label/Title", "CARD TABLE"},
  };
  const char* hints[] = {"Casino/Dice Room/Price Label/Hint",
                         "Casino/Card Room/Pad/Plate/Price Label/Hint",
                         "Casino/Horse Room/Pad/Plate/Price Label/Hint",
                         "Casino/Car Room/Pad/Plate/Price Label/Hint",
                         "Casino/Lobby/Lobby/Pad/Hint/Label",
                         "Casino/Hall/Exchanger One/Pad/Hint/Label"};
  struct Case {
    const char* when;
    int balance, clothing;
    const char* hint;     // every pad but the car race's
    const char* carHint;  // the car race's
  };
  // For the car race the clothing condition comes before the money: with balance 0 and clothing 0
  // its hint is still the clothing one, and the money hint appears once the stored level is 2. The
  // stored level counts from 0, so 2 is what the hint calls level 3.
  for (Case c : {Case{"money", 5000, 0, "", "Needs clothing level 3"},
                 Case{"no money", 0, 0, "No money to pay in", "Needs clothing level 3"},
                 Case{"no money, dressed", 0, 2, "No money to pay in", "No money to pay in"},
                 Case{"money, dressed", 5000, 2, "", ""}}) {
    SCOPED_TRACE(c.when);
    // A new game for each case, so that no balance, clothing level or label text carries over from
    // the one before.
    app::GameContext game;
    game.world->RunFrames(2);
    for (auto& t : titles) {
      auto* text = game.Find(t[0]) ? game.Find(t[0])->GetComponent<engine::Text>() : nullptr;
      ASSERT_NE(text, nullptr) << t[0];
      EXPECT_EQ(text->PlainText(), t[1]);
    }
    GD::SetCurrentBalance(c.balance);
    game.store().SetInt("DATA_CLOTHINGLEVEL_VALUE", c.clothing);
    // The balance and level were changed behind the labels' backs, so frames must run before the
    // hints are read.
    game.world->RunFrames(2);
    for (const char* h : hints) {
      auto* text = game.Find(h) ? game.Find(h)->GetComponent<engine::Text>() : nullptr;
      ASSERT_NE(text, nullptr) << h;
      // The room is told by its path. "Card Room" does not match, because the d breaks up "Car
      // Room".
      bool car = std::string(h).find("Car Room") != std::string::npos;
      EXPECT_EQ(text->PlainText(), car ? c.carHint : c.hint) << h;
    }
  }
}

// The clothing level reads one way wherever a player reads it: the shop's numbering. The level
// the car room's pad asks for is the shop level at which the pad starts to take money.
TEST_F(ShippedRooms, TheClothingLevelIsNumberedAsTheShopNumbersIt) {
  app::GameContext game;
  game.world->RunFrames(2);
  // With this much money the missing-money hint has no cause to show, so an empty car hint below
  // means that the clothing condition is met.
  GD::SetCurrentBalance(100000);
  game.store().SetInt("EXCHANGER_CURRENT_UNLOCKED_1", 1);
  game.store().SetInt("MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", 1);
  ShopHandler* shop = MiniGameManager::Instance->Shop.get();
  UpgradePadLabel* pad = nullptr;
  for (UpgradePadLabel* l : game.world->FindAll<UpgradePadLabel>(true))
    if (l->Upgrade == UpgradePadLabel::Kind::Clothing) pad = l;
  ASSERT_NE(pad, nullptr);
  auto text = [&](const char* path) { return game.Find(path)->GetComponent<engine::Text>()->PlainText(); };
  const std::string carHint = "Casino/Car Room/Pad/Plate/Price Label/Hint";
  struct Case {
    int stored;
    const char* shop;
    const char* padTitle;
    const char* carHint;
  };
  // The shown level is the stored one plus 1, and the pad names the step it sells: stored 1 reads
  // "Level 2" in the shop and "OUTFIT 2 to 3" on the pad.
  for (Case c : {Case{0, "Level 1", "OUTFIT 1 to 2", "Needs clothing level 3"},
                 Case{1, "Level 2", "OUTFIT 2 to 3", "Needs clothing level 3"},
                 Case{2, "Level 3", "OUTFIT 3 to 4", ""}}) {
    SCOPED_TRACE(c.stored);
    game.store().SetInt("DATA_CLOTHINGLEVEL_VALUE", c.stored);
    // The level is written straight to the store, not bought, so the shop is told to redraw before
    // its text is read.
    shop->RefreshUI();
    game.world->RunFrames(2);
    EXPECT_EQ(shop->Gleamer_Level->PlainText(), c.shop);
    EXPECT_EQ(pad->Title(), c.padTitle);
    EXPECT_EQ(text(carHint.c_str()), c.carHint);
  }
  EXPECT_NE(text("UI/Shop Panel/BG/Info 1/Label").find("outfit level 3"), std::string::npos);
  EXPECT_EQ(text("Casino/Car Room/Pad/Pop Up/Label"), "Clothing level 3 needed");
}

// The sign over a table shows that table's own numbers: its bet once open, its price while
// locked (counting down as it is paid), never the template's placeholder.
TEST_F(ShippedRooms, ATablesSignShowsItsOwnBetOrPrice) {
  app::GameOptions o;
  o.store = engine::MakeMemoryStore();
  o.store->SetInt("MINIGAME_MACHINE_ROLLETE_UNLOCKED_1", 1);
  // Roulette Two stays locked with 200 already paid, so its sign must show the remainder and not
  // the full price.
  o.store->SetInt("MINIGAME_MACHINE_ROLLETE_UNLOCKED_VALUE_2", 200);
  o.store->SetInt("MINIGAME_HORSE_UNLOCKED", 1);
  o.store->SetInt("MINIGAME_CAR_UNLOCKED", 1);
  app::GameContext game(std::move(o));
  game.world->RunFrames(2);
  // A missing table or label comes back as text, so the comparison fails with a message naming the
  // problem instead of dereferencing null.
  auto sign = [&](const std::string& table) {
    engine::Object* t = game.Find(table);
    if (!t) return std::string("no ") + table;
    auto* m = t->GetComponent<MachineBase>();
    engine::Text* label = m->PriceUI->GetComponentInChildren<engine::Text>(true);
    return label ? label->PlainText() : std::string("no label");
  };
  auto* two = game.Find("Casino/Hall/Tables/Roulette Two")->GetComponent<PayableMachine>();
  // Expected values come from the table's own fields, so retuning a bet or price does not break
  // the test, while a leftover placeholder does.
  EXPECT_EQ(
      sign("Casino/Hall/Tables/Roulette One"),
      std::to_string(game.Find("Casino/Hall/Tables/Roulette One")->GetComponent<MachineBase>()->BatCharge));
  EXPECT_EQ(sign("Casino/Hall/Tables/Roulette Two"), "BUY " + std::to_string(two->MachinePrice - 200));
  for (const char* race : {"Casino/Horse Room/Horse One", "Casino/Car Room/Car One"}) {
    engine::Object* t = game.Find(race);
    if (!t) {
      ADD_FAILURE() << "no " << race;
      continue;
    }
    EXPECT_EQ(sign(race), std::to_string(t->GetComponent<MachineBase>()->BatCharge)) << race;
  }
  // Paying counts the sign down.
  game.store().SetInt("First_Exchange_Unlocked", 1);
  GD::SetCurrentBalance(5000);
  // The return value is the amount taken. With the 200 from the store that makes 300 paid, and no
  // frame runs before the sign is read, so the payment itself must update it.
  ASSERT_EQ(two->UnlockWithMoney(100), 100);
  EXPECT_EQ(sign("Casino/Hall/Tables/Roulette Two"), "BUY " + std::to_string(two->MachinePrice - 300));
}

// Once a room is open its floor price label goes, title and all, as the card room's does.
TEST_F(ShippedRooms, AnOpenRoomsPriceLabelGoesWithItsTitle) {
  // One room is opened per game, so each label has to go because of its own room's key.
  for (const char* key : {"MINIGAME_DICE_UNLOCKED", "MINIGAME_CARD_UNLOCKED"}) {
    SCOPED_TRACE(key);
    app::GameOptions o;
    o.store = engine::MakeMemoryStore();
    o.store->SetInt("MINIGAME_LOBBY_UNLOCKED", 1);
    o.store->SetInt(key, 1);
    app::GameContext game(std::move(o));
    game.world->RunFrames(30);
    const char* title = std::string(key) == "MINIGAME_DICE_UNLOCKED"
                            ? "Casino/Dice Room/Price Label/Title"
                            : "Casino/Card Room/Pad/Plate/Price Label/Title";
    ASSERT_NE(game.Find(title), nullptr);
    // activeInHierarchy is also false when a parent is switched off, so hiding the whole label
    // satisfies this. The null check above keeps a renamed path from crashing the test.
    EXPECT_FALSE(game.Find(title)->activeInHierarchy());
  }
}

}  // namespace
