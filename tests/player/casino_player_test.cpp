// The shipped casino's player, joystick and counters, played with a finger.
#include <gtest/gtest.h>

#include "app/game_context.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "player/custom_joystick.h"
#include "player/player_joystick_controller.h"
#include "state/game_database.h"

namespace {

TEST(CasinoPlayer, AFingerInTheLowerScreenWalksThePlayerAndTheCountersShowTheBalances) {
  app::GameContext game;
  engine::World& w = *game.world;
  engine::Object* player = game.Find("Player");
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->GetComponent<PlayerJoyStickController>(), nullptr);
  EXPECT_EQ(player->position(), engine::Vec3(6, 0, 0));
  engine::Input& in = engine::Input::Of(w);

  // A finger on the top bar (the counters) is not a stick.
  in.PointerDown(0, engine::Vec2(540, 1900));
  in.PointerMove(0, engine::Vec2(540, 1700));
  game.RunFrames(10);
  in.PointerUp(0, engine::Vec2(540, 1700));
  game.RunFrames(1);
  EXPECT_EQ(player->position(), engine::Vec3(6, 0, 0));

  // Down in the lower part and dragged up past the ring: the player walks along +x at full speed.
  in.PointerDown(0, engine::Vec2(540, 400));
  in.PointerMove(0, engine::Vec2(540, 800));
  game.RunFrames(30);
  EXPECT_NEAR(player->position().x, 11.0f, 1e-3f);
  EXPECT_TRUE(game.Find("UI/Gameplay Canvas/Joystick/Ring")->activeSelf());
  in.PointerUp(0, engine::Vec2(540, 800));
  game.RunFrames(1);
  EXPECT_FALSE(game.Find("UI/Gameplay Canvas/Joystick/Ring")->activeSelf());

  // The counters sit at the top of the portrait screen and count to the stored balances.
  game.RunSeconds(3);
  auto* money = game.Find("UI/Gameplay Canvas/Top Bar/Money/Value")->GetComponent<engine::Text>();
  auto* chips = game.Find("UI/Gameplay Canvas/Top Bar/Chips/Value")->GetComponent<engine::Text>();
  EXPECT_EQ(money->PlainText(), std::to_string(game.store().GetInt("ID_CURRENCY_CURRENT")));
  // The walk crossed the first floor chips: the chip counter shows what they brought.
  EXPECT_GT(GameDatabase::CurrentChips(), 0);
  EXPECT_EQ(chips->PlainText(), std::to_string(GameDatabase::CurrentChips()));
  EXPECT_GT(money->rectTransform()->ScreenRect().min.y, 1920 * 0.9f);
}

}  // namespace
