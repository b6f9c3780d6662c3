// Play test: the carried stacks of the shipped casino stay on screen. A full chip stack draws
// twelve chips with a count tag that stays exact, a chip sent off is drawn on its way, the money
// on the back shows as separate bundles in two short columns, and a helper who joins is told by a
// short toast and wears the staff uniform.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "analytics/firebase_handler.h"
#include "analytics/services.h"
#include "app/game_context.h"
#include "platform/look.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "player/nav_mesh_player.h"
#include "player/player_joystick_controller.h"
#include "state/game_database.h"
#include "state/game_manager.h"
#include "ui/toast.h"

namespace {

struct StackLook : ::testing::Test {
  void SetUp() override { analytics::SetServices({}); }
  void TearDown() override {
    analytics::SetServices({});
    FirebaseHandler::isInit = false;
  }
};

bool Drawn(engine::Object* o) {
  auto* r = o ? o->GetComponent<engine::MeshRenderer>() : nullptr;
  return r && r->enabled() && o->activeInHierarchy();
}

int DrawnCount(const std::vector<engine::ObjectRef>& items) {
  int n = 0;
  for (const auto& r : items) n += Drawn(r.get()) ? 1 : 0;
  return n;
}

std::string Shown(app::GameContext& game, const std::string& path) {
  engine::Object* o = game.Find(path);
  auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
  return t && o->activeInHierarchy() ? t->PlainText() : "";
}

TEST_F(StackLook, AFullChipStackDrawsTwelveWithAnExactCountTag) {
  app::GameContext game;
  game.RunFrames(2);
  GameManager* gm = GameManager::Instance;
  PlayerJoyStickController* player = gm->mPlayerJoyStickController.get();
  ASSERT_NE(player, nullptr);
  auto add = [&](int n) {
    for (int i = 0; i < n; ++i)
      player->AddMachineChip(gm->SpwnRandomChip(player->ChipsPoint.get(), MiniGameType::None), false, true);
    game.RunFrames(1);
  };
  add(12);
  EXPECT_EQ(DrawnCount(player->CollectedItems), 12);
  EXPECT_FALSE(game.Find("Player/Chip Count")->activeInHierarchy());  // the column says it itself
  add(48);
  ASSERT_EQ(player->CollectedItems.size(), 60u);
  EXPECT_EQ(GameDatabase::CurrentChips(), 60);
  EXPECT_EQ(DrawnCount(player->CollectedItems), 12);
  EXPECT_EQ(Shown(game, "Player/Chip Count/Value"), "60");
  // The tag sits just over the twelfth chip, not where the sixtieth would stand.
  float top = player->ChipsPoint->position().y + 12 * PlayerJoyStickController::ChipStep;
  float tagY = game.Find("Player/Chip Count")->position().y;
  EXPECT_GT(tagY, top);
  EXPECT_LT(tagY, top + 0.6f);

  // One chip sent to a table: it flies drawn, the count goes down by one.
  engine::Object& table = game.world->CreateObject("Target");
  table.SetPosition(player->gameObject().position() + engine::Vec3(3, 1, 0));
  engine::ObjectRef flying = player->CollectedItems.back();
  player->RemoveChips(&table, true);
  game.RunFrames(1);
  ASSERT_TRUE(flying.get());
  EXPECT_TRUE(Drawn(flying.get()));
  EXPECT_EQ(Shown(game, "Player/Chip Count/Value"), "59");
  // Down to twelve: every chip drawn and no tag.
  for (int i = 0; i < 47; ++i) player->RemoveChips(nullptr, true);
  game.RunFrames(1);
  EXPECT_EQ(player->CollectedItems.size(), 12u);
  EXPECT_EQ(DrawnCount(player->CollectedItems), 12);
  EXPECT_FALSE(game.Find("Player/Chip Count")->activeInHierarchy());
}

TEST_F(StackLook, MoneyOnTheBackShowsAsBundlesInTwoShortColumnsAndAHelperJoinsWithAToast) {
  app::GameContext game;
  game.RunFrames(2);
  GameManager* gm = GameManager::Instance;
  PlayerJoyStickController* player = gm->mPlayerJoyStickController.get();
  engine::Object* toast = game.Find("UI/Gameplay Canvas/Toast");
  ASSERT_NE(toast, nullptr);
  EXPECT_FALSE(toast->activeInHierarchy());
  GameDatabase::SetCurrentBalance(5000);  // 100 bundles: the player's back is full
  game.RunFrames(120);
  game.RunSeconds(0.5);
  ASSERT_EQ(player->CollectedMoneyBundle.size(), 100u);
  EXPECT_EQ(DrawnCount(player->CollectedMoneyBundle), 16);
  // Drawn bundles stand apart (no solid block): each one's own height above the one below.
  engine::Object* b0 = player->CollectedMoneyBundle[0].get();
  engine::Object* b1 = player->CollectedMoneyBundle[1].get();
  float gap = b1->position().y - b0->position().y;
  EXPECT_GT(gap, 0.12f);
  float highest = 0;
  for (const auto& r : player->CollectedMoneyBundle)
    if (Drawn(r.get())) highest = std::max(highest, r->position().y);
  EXPECT_LT(highest - player->gameObject().position().y, 2.2f);

  // More money than the back holds: a helper joins, and the toast says so that frame.
  NavMeshPlayer* helper = gm->NavMeshPlayers[0].get();
  ASSERT_NE(helper, nullptr);
  ASSERT_FALSE(helper->gameObject().activeSelf());
  GameDatabase::SetCurrentBalance(5100);
  ASSERT_TRUE(game.RunUntil([&] { return helper->gameObject().activeSelf(); }, 10));
  int64_t joined = game.frame();
  EXPECT_TRUE(toast->activeInHierarchy());
  EXPECT_EQ(Shown(game, "UI/Gameplay Canvas/Toast/Text"), Toast::kHelperJoined);
  ASSERT_TRUE(game.RunUntil([&] { return !toast->activeInHierarchy(); }, 60 * 5));
  // In for its fades and two seconds between, to the frame.
  EXPECT_NEAR(static_cast<double>(game.frame() - joined), 60 * (2 * Toast::kFade + 2.0), 2);

  // The helper wears the staff uniform whichever look it drew: the burgundy jacket and the badge.
  engine::Object* look = nullptr;
  for (engine::Object* l : game.Find(helper->gameObject().Path() + "/Looks")->children())
    if (l->activeSelf()) look = l;
  ASSERT_NE(look, nullptr);
  auto* figure = look->GetComponent<engine::FigureLook>();
  ASSERT_NE(figure, nullptr);
  EXPECT_NEAR(figure->bodyColor.x, 0x8E / 255.0f, 1e-3f);
  EXPECT_NEAR(figure->bodyColor.y, 0x1B / 255.0f, 1e-3f);
  EXPECT_NEAR(figure->bodyColor.z, 0x3A / 255.0f, 1e-3f);
  EXPECT_NE(look->Find("Badge"), nullptr);
}

}  // namespace
