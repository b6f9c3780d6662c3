// Play test: the tag over the player's head on a pay-in pad of the shipped casino. It shows what
// the pad still needs frame by frame while paying (the floor label is under the character), why
// a pad takes nothing ("No money to pay in"), and goes when the pad is paid or left.
#include "player/pay_tag.h"

#include <gtest/gtest.h>

#include <string>

#include "analytics/firebase_handler.h"
#include "analytics/services.h"
#include "app/game_context.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "state/game_database.h"

namespace {

struct PayTagPlay : ::testing::Test {
  void SetUp() override { analytics::SetServices({}); }
  void TearDown() override {
    analytics::SetServices({});
    FirebaseHandler::isInit = false;
  }
};

std::string Label(app::GameContext& game, const std::string& path) {
  engine::Object* o = game.Find(path);
  auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
  return t && o->activeInHierarchy() ? t->PlainText() : "";
}

TEST_F(PayTagPlay, WhatIsStillToPayRidesOverThePlayerUntilTheTableIsPaid) {
  app::GameOptions o;
  o.store = engine::MakeMemoryStore();
  o.store->SetInt(GameDatabase::ID_CURRENCY_CURRENT, 1000);
  app::GameContext game(std::move(o));
  game.RunFrames(2);
  auto* tag = game.Find("Player")->GetComponent<PayTag>();
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->AmountShown(), "");
  const std::string pad = "Casino/Hall/Tables/Roulette One/Unlock Pad";
  ASSERT_EQ(Label(game, pad + "/Label/Value"), "300");
  game.Find("Player")->SetPosition(game.Find(pad)->position());
  game.RunFrames(2);
  EXPECT_EQ(tag->AmountShown(), "300");
  EXPECT_EQ(tag->HintShown(), "");
  // Every frame of the payment the tag reads what the floor label reads, down to the last step.
  int frames = 0, changes = 0;
  std::string last = "300";
  while (!Label(game, pad + "/Label/Value").empty() && frames < 60 * 20) {
    game.RunFrames(1);
    ++frames;
    std::string floor = Label(game, pad + "/Label/Value");
    if (floor.empty()) break;
    ASSERT_EQ(tag->AmountShown(), floor) << "frame " << frames;
    if (floor != last) ++changes, last = floor;
  }
  EXPECT_GT(changes, 1);
  EXPECT_LT(frames, 60 * 20) << "the table was never paid";
  game.RunFrames(2);
  // Paid: the pad is gone and so is the tag.
  EXPECT_EQ(tag->AmountShown(), "");
  EXPECT_FALSE(game.Find("Player/Pay Tag")->activeInHierarchy());
}

TEST_F(PayTagPlay, APadThatCannotTakeMoneySaysWhyOverThePlayerAndTheTagGoesOffThePad) {
  struct Case {
    const char* pad;
    const char* amount;
  };
  const Case cases[] = {
      {"Casino/Lobby/Lobby/Pad", "1000"},
      {"Casino/Hall/Tables/Roulette One/Unlock Pad", "300"},
      {"Casino/Hall/Upgrades/Luck Pad", nullptr},  // the upgrade's price, whatever it is now
  };
  for (const Case& c : cases) {
    app::GameOptions o;
    o.store = engine::MakeMemoryStore();
    app::GameContext game(std::move(o));
    game.RunFrames(2);
    GameDatabase::SetCurrentBalance(0);  // after the opening balance is granted
    auto* tag = game.Find("Player")->GetComponent<PayTag>();
    engine::Object* pad = game.Find(c.pad);
    ASSERT_NE(pad, nullptr) << c.pad;
    engine::Vec3 start = game.Find("Player")->position();
    game.Find("Player")->SetPosition(pad->position());
    game.RunFrames(3);
    EXPECT_EQ(tag->pad(), pad) << c.pad;
    EXPECT_EQ(tag->HintShown(), "No money to pay in") << c.pad;
    if (c.amount) {
      EXPECT_EQ(tag->AmountShown(), c.amount) << c.pad;
    }
    EXPECT_FALSE(tag->AmountShown().empty()) << c.pad;
    game.Find("Player")->SetPosition(start);
    game.RunFrames(2);
    EXPECT_EQ(tag->pad(), nullptr) << c.pad;
    EXPECT_FALSE(game.Find("Player/Pay Tag")->activeInHierarchy()) << c.pad;
  }
}

}  // namespace
