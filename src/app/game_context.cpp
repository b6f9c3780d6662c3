/*
 * Finds the assets folder and assembles a running game from it: world first, then the component
 * registry, then the loader that joins the two, then the scene. The executable's folder sits in
 * one file-wide string, so SetExecutablePath has to run before AssetsDir for the folder beside the
 * binary to be considered. Once the scene is in, the constructor can skip the home screen and move
 * the player.
 */
#include "app/game_context.h"

#include <cstdlib>
#include <filesystem>

#include "game_registry.h"
#include "platform/camera.h"
#include "player/player_joystick_controller.h"
#include "ui/screens.h"

namespace app {

namespace fs = std::filesystem;

static std::string g_exeDir;

void SetExecutablePath(const std::string& argv0) {
  std::error_code ec;
  // On Linux this link names the running binary whatever argv0 says. Where it cannot be read,
  // argv0 is resolved against the working folder instead.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) exe = fs::absolute(argv0, ec);
  g_exeDir = exe.parent_path().string();
}

std::string FindAssetsDir(const char* env, const std::string& exeDir, const std::string& sourceDir) {
  if (env && *env) return env;
  std::error_code ec;
  // List order is precedence: the executable's folder beats the source tree. The error-code
  // overload makes an unreadable candidate count as absent instead of throwing.
  for (const std::string& root : {exeDir, sourceDir}) {
    if (root.empty()) continue;
    fs::path candidate = fs::path(root) / "assets";
    if (fs::is_directory(candidate, ec)) return candidate.string();
  }
  return "assets";
}

std::string AssetsDir() {
#ifdef CASINO_SOURCE_DIR
  const std::string source = CASINO_SOURCE_DIR;
#else
  const std::string source;
#endif
  return FindAssetsDir(std::getenv("CASINO_ASSETS"), g_exeDir, source);
}

bool PlacePlayer(engine::World& world, float x, float z) {
  auto* player = world.FindFirst<PlayerJoyStickController>();
  if (!player) return false;
  engine::Object& o = player->gameObject();
  o.SetPosition({x, o.position().y, z});
  for (auto* camera : world.FindAll<engine::VirtualCamera>()) camera->Warp();
  return true;
}

GameContext::GameContext(GameOptions options) {
  engine::WorldOptions wo;
  wo.seed = options.seed;
  wo.store = std::move(options.store);
  wo.echoLog = options.echoLog;
  wo.frameDelta = options.frameDelta;
  world = std::make_unique<engine::World>(std::move(wo));
  // A folder given in the options skips the search, environment variable included.
  assetsDir = options.assetsDir.empty() ? AssetsDir() : options.assetsDir;
  RegisterAllComponents(registry);
  // Extra types have to be in the registry before the scene text or file below is loaded, since
  // that scene may use them.
  if (options.registerMore) options.registerMore(registry);
  loader = std::make_unique<engine::SceneLoader>(*world, registry, assetsDir);
  loader->InstallLevelLoader();
  if (!options.sceneText.empty())
    loader->LoadString(options.sceneText, "<scene>");
  else if (!options.scene.empty())
    loader->LoadFile((fs::path(assetsDir) / options.scene).string());
  if (!options.homeScreen) StartInPlay(*world);
  // The Vec2's y carries the floor z. A scene without a player is logged, and construction still
  // succeeds.
  if (options.startAt && !PlacePlayer(*world, options.startAt->x, options.startAt->y))
    world->log().Write("start-at: the scene has no player to place");
}

GameContext::~GameContext() {
  // The loader unhooks itself from the world; the world goes last.
  loader.reset();
  world.reset();
}

std::vector<engine::Object*> GameContext::Load(std::string_view text, const std::string& name) {
  return loader->LoadString(text, name);
}

engine::Object& GameContext::Spawn(const std::string& templateName, engine::Object* parent) {
  engine::TemplateRef tpl = loader->FindTemplate(templateName);
  if (!tpl) throw engine::SceneError("<spawn>", "", "a known template", "\"" + templateName + "\"");
  return world->Spawn(*tpl, parent);
}

}  // namespace app
