#include "app/game_context.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/physics.h"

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
