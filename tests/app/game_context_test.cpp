#include "app/game_context.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "analytics/firebase_handler.h"
#include "game_registry.h"
#include "platform/physics.h"
#include "state/game_manager.h"
#include "state/luck_system.h"

namespace {

TEST(GameContext, LoadsTheShippedCasinoAndRunsIt) {
  app::GameContext game;
  engine::Object* hall = game.Find("Casino/Hall");
  ASSERT_NE(hall, nullptr);
  // The main hall is closed by walls on every side, with the doorway to the lobby left open and
  // one into each wing (closed by its venue lock until the casino star opens it).
  auto walls = game.Find("Casino/Hall/Walls")->GetComponentsInChildren<engine::BoxCollider>();
  ASSERT_EQ(walls.size(), 7u);
  for (auto* w : walls) {
    EXPECT_FALSE(w->isTrigger);
    engine::Aabb b = w->bounds();
    EXPECT_GE(b.max.x, -0.5f);
    EXPECT_LE(b.min.x, 30.5f);
    EXPECT_GE(b.max.z, -15.5f);
    EXPECT_LE(b.min.z, 15.5f);
  }
  EXPECT_EQ(game.Find("Main Camera")->components().size(), 1u);
  game.RunFrames(120);
  EXPECT_EQ(game.frame(), 120);
  EXPECT_EQ(game.Find("Casino/Hall/Player Start")->eulerAngles().y, 90.0f);
  engine::Object& wall = game.Spawn("Wall", hall);
  EXPECT_EQ(wall.parent(), hall);
  EXPECT_THROW(game.Spawn("No Such Thing"), engine::SceneError);
}

// A character walking at the hall's walls stops at them, and walks through the lobby doorway.
TEST(GameContext, HallWallsStopAWalkerButNotAtTheDoorway) {
  app::GameContext game;
  game.Load(R"({"objects": [
    {"name": "Blocked", "position": [28, 0, 8], "components": [{"type": "CharacterController", "fields": {"radius": 0.4}}]},
    {"name": "Through", "position": [28, 0, 0], "components": [{"type": "CharacterController", "fields": {"radius": 0.4}}]},
    {"name": "Side", "position": [15, 0, 13], "components": [{"type": "CharacterController", "fields": {"radius": 0.4}}]}]})");
  auto walk = [&](const char* name, engine::Vec3 v) {
    auto* cc = game.Find(name)->GetComponent<engine::CharacterController>();
    for (int i = 0; i < 240; ++i) {
      cc->SimpleMove(v);
      game.RunFrames(1);
    }
    return game.Find(name)->position();
  };
  EXPECT_LT(walk("Blocked", {4, 0, 0}).x, 30.0f);
  // The locked lobby's sign bars the doorway; without it the doorway is open.
  EXPECT_LT(walk("Through", {4, 0, 0}).x, 30.0f);
  game.Find("Casino/Lobby/Lobby/Lock Sign")->SetActive(false);
  EXPECT_GT(walk("Through", {4, 0, 0}).x, 31.0f);
  EXPECT_LT(walk("Side", {0, 0, 4}).z, 15.0f);
}

TEST(GameContext, RefusedSceneThrowsWithTheFileAndPath) {
  app::GameOptions o;
  o.sceneText =
      R"({"objects": [{"name": "A", "components": [{"type": "BoxCollider", "fields": {"size": 3}}]}]})";
  try {
    app::GameContext game(std::move(o));
    ADD_FAILURE() << "accepted";
  } catch (const engine::SceneError& e) {
    EXPECT_EQ(e.jsonPath(), "/objects/0/components/0/fields/size");
    EXPECT_EQ(e.expected(), "[x, y, z]");
  }
  // Among the game's many types a misspelt one gets the likely name, not the whole list.
  app::GameOptions typo;
  typo.sceneText = R"({"objects": [{"name": "A", "components": [{"type": "BoxColider"}]}]})";
  try {
    app::GameContext game(std::move(typo));
    ADD_FAILURE() << "accepted";
  } catch (const engine::SceneError& e) {
    EXPECT_EQ(e.expected(), "a known component type (did you mean \"BoxCollider\"?)");
  }
}

}  // namespace

namespace {

// What one run leaves in the game's process-wide hubs is gone when the next world is made, so no
// test has to put them back; a world made beside a live one (a tool's, say) leaves them alone.
TEST(GameHubs, AFreshWorldStartsFromTheStartingValues) {
  // Stands for an instance a finished run did not clear (never used through the pointer).
  alignas(GameManager) static unsigned char storage[sizeof(GameManager)];
  auto* stale = reinterpret_cast<GameManager*>(storage);
  {
    engine::World first;
    FirebaseHandler::isInit = true;
    LuckSystem::luckGoodCount = 3;
    LuckSystem::luckBadCount = 2;
    GameManager::Instance = stale;
    engine::World beside;
    EXPECT_TRUE(FirebaseHandler::isInit);
    EXPECT_EQ(LuckSystem::luckGoodCount, 3);
    EXPECT_EQ(GameManager::Instance, stale);
  }
  engine::World fresh;
  EXPECT_FALSE(FirebaseHandler::isInit);
  EXPECT_EQ(LuckSystem::luckGoodCount, 0);
  EXPECT_EQ(LuckSystem::luckBadCount, 0);
  EXPECT_EQ(GameManager::Instance, nullptr);
}

// $CASINO_ASSETS wins; then a binary's own assets/ beside it (a copied game reads its copy, not
// the source tree it was built from); then the source tree's; then assets/ where it runs.
TEST(ShippedAssets, AssetsAreLookedForInTheEnvironmentBesideTheBinaryThenInTheSourceTree) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("casino_assets_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "copy" / "assets");
  fs::create_directories(root / "build");  // a build folder: no assets beside the binary
  fs::create_directories(root / "source" / "assets");
  const std::string copy = (root / "copy").string(), build = (root / "build").string(),
                    source = (root / "source").string();
  struct Case {
    const char* what;
    const char* env;
    std::string exeDir, sourceDir, want;
  };
  const Case cases[] = {
      {"the environment first", "/elsewhere", copy, source, "/elsewhere"},
      {"an empty variable counts as unset", "", copy, source, copy + "/assets"},
      {"beside the binary before the source tree", nullptr, copy, source, copy + "/assets"},
      {"the source tree when none is beside it", nullptr, build, source, source + "/assets"},
      {"the source tree without a known binary", nullptr, "", source, source + "/assets"},
      {"the working folder at last", nullptr, build, "", "assets"},
  };
  for (const Case& c : cases) EXPECT_EQ(app::FindAssetsDir(c.env, c.exeDir, c.sourceDir), c.want) << c.what;
  fs::remove_all(root);
}

// Every scene and template file shipped in assets/ loads (templates are each built once at load,
// so a fault in a template that only spawns later shows here too).
TEST(ShippedAssets, EveryJsonFileLoads) {
  namespace fs = std::filesystem;
  std::string dir = app::AssetsDir();
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    app::GameOptions o;
    o.scene = "";
    app::GameContext game(std::move(o));
    std::string rel = fs::relative(entry.path(), dir).string();
    EXPECT_NO_THROW(game.loader->LoadFile(rel)) << rel;
    ++files;
  }
  EXPECT_GE(files, 2);
}

}  // namespace
