#include <gtest/gtest.h>

#include "app/autoplay/run.h"
#include "app/game_context.h"
#include "platform/store.h"

namespace {

constexpr int kFramesPerMinute = 60 * 60;

app::GameOptions Seeded(uint64_t seed) {
  app::GameOptions o;
  o.seed = seed;
  return o;
}

int Stored(app::GameContext& game, const char* key) {
  return game.store().GetInt(key, 0);
}

// From a fresh save the bot, with nothing but the stick and taps, buys roulette One, plays the
// tutorial's round, buys the exchanger, opens the lobby, the dice and card rooms and reaches the
// second star, which opens the restaurant, within twenty game minutes (about fifteen on seed 1).
TEST(Autoplay, FromAFreshSaveReachesTheRestaurant) {
  app::GameContext game(Seeded(1));
  app::Autoplay bot(*game.world, 1);
  ASSERT_TRUE(game.RunUntil([&] { return Stored(game, "DATA_CASINOSTARLEVELINT_VALUE") >= 2; },
                            20 * kFramesPerMinute))
      << "still doing: " << bot.Doing();
  game.RunSeconds(6);  // the opening's camera move and cheer
  engine::Object* restaurant = game.Find("Casino/Restaurant Wing");
  ASSERT_NE(restaurant, nullptr);
  EXPECT_TRUE(restaurant->activeInHierarchy());
  EXPECT_EQ(Stored(game, "MINIGAME_DICE_UNLOCKED"), 1);
  EXPECT_EQ(Stored(game, "MINIGAME_CARD_UNLOCKED"), 1);
  EXPECT_EQ(Stored(game, "MINIGAME_MACHINE_ROLLETE_UNLOCKED_1"), 1);
  EXPECT_EQ(Stored(game, "EXCHANGER_CURRENT_UNLOCKED_1"), 1);
  EXPECT_EQ(Stored(game, "Tutorial_Data"), 1);
  EXPECT_EQ(Stored(game, "MINIGAME_LOBBY_UNLOCKED"), 1);
  EXPECT_GE(bot.roundsPlayed(), 1);
  // Chips were won or exchanged along the way: the lifetime counters grew past the first grant.
  EXPECT_GT(Stored(game, "Collection_LifeTime_Chip"), 0);
  game.RunFrames(15);  // the bot notes what it reached a few times a second
  // Table One, the exchanger, the lobby, the dice and card rooms and the restaurant, in order
  // (the rest are not reached yet: no time).
  int reached = 0;
  double last = 0;
  for (const app::AutoplayMilestone& m : bot.milestones()) {
    if (m.at < 0) continue;
    ++reached;
    SCOPED_TRACE(m.name);
    EXPECT_GE(m.at, last);
    last = m.at;
  }
  EXPECT_EQ(reached, 6);
}

// The same seed plays the same game: every stored value and where the player stands agree.
TEST(Autoplay, TheSameSeedPlaysTheSameGame) {
  auto play = [](uint64_t seed) {
    app::GameContext game(Seeded(seed));
    app::Autoplay bot(*game.world, seed);
    game.RunFrames(90 * 60);
    engine::Object* player = game.Find("Player");
    return std::make_pair(game.store().Entries(), player ? player->position() : engine::Vec3(0.0f));
  };
  auto a = play(7);
  auto b = play(7);
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.second.x, b.second.x);
  EXPECT_EQ(a.second.z, b.second.z);
}

}  // namespace
