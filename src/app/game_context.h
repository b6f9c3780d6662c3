#pragma once
// One running game without a window: a World with its store, every component type registered,
// the casino scene loaded. The headless host, the scenario runner and the play tests use it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/scene_data.h"
#include "platform/world.h"

namespace app {

// Where the game's data lives: $CASINO_ASSETS, else assets/ beside the executable (a copied
// binary with its own assets reads those), else the source tree's assets/ (a build folder has
// none beside it), else assets/ in the working folder.
std::string AssetsDir();
void SetExecutablePath(const std::string& argv0);
// The rule of AssetsDir on its inputs: env is $CASINO_ASSETS (null or empty: not set), exeDir the
// executable's folder and sourceDir the source tree ("" when unknown).
std::string FindAssetsDir(const char* env, const std::string& exeDir, const std::string& sourceDir);

struct GameOptions {
  uint64_t seed = 1;
  std::unique_ptr<engine::KvStore> store;  // in memory when null
  std::string assetsDir;                   // AssetsDir() when empty
  std::string scene = "casino.json";       // inside the assets folder; "" loads no file
  std::string sceneText;                   // loaded instead of the scene file when not empty
  bool echoLog = false;
  float frameDelta = 1.0f / 60.0f;  // the fixed headless step
  // Open on the home screen as a player does (the window); false starts straight in play, as
  // tests and headless runs do.
  bool homeScreen = false;
  // Where the player stands when play begins (x, z on the floor), instead of the scene's start.
  std::optional<engine::Vec2> startAt;
  // Extra types for a test's own scene, registered after the game's.
  std::function<void(engine::SceneRegistry&)> registerMore;
};

// Moves the player (the PlayerJoyStickController's object) to (x, z) at once, keeping its height;
// the cameras cut to it instead of gliding. False when the scene has no player.
bool PlacePlayer(engine::World& world, float x, float z);

// Throws engine::SceneError when the scene is refused.
struct GameContext {
  explicit GameContext(GameOptions options = {});
  ~GameContext();
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

  std::unique_ptr<engine::World> world;
  engine::SceneRegistry registry;
  std::unique_ptr<engine::SceneLoader> loader;
  std::string assetsDir;

  engine::KvStore& store() { return world->store(); }
  engine::Log& log() { return world->log(); }
  engine::Object* Find(std::string_view path) const { return world->Find(path); }
  // Loads more scene data (JSON text) into the running game, e.g. a test's extra objects.
  std::vector<engine::Object*> Load(std::string_view text, const std::string& name = "<test>");
  // Spawns a template of the loaded data by name (throws engine::SceneError when unknown).
  engine::Object& Spawn(const std::string& templateName, engine::Object* parent = nullptr);

  void RunFrames(int n) { world->RunFrames(n); }
  void RunSeconds(double s) { world->RunSeconds(s); }
  bool RunUntil(const std::function<bool()>& pred, int maxFrames) { return world->RunUntil(pred, maxFrames); }
  int64_t frame() const { return world->time().frameCount; }
};

}  // namespace app
