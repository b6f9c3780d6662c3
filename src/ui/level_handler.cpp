#include "ui/level_handler.h"

#include <climits>
#include <filesystem>
#include <vector>

#include "platform/world.h"
#include "state/game_database.h"

int LevelHandler::TemplateFor(int level, int templates) {
  if (templates <= 0) return 0;
  if (level < 1) level = 1;
  int k = level % templates;
  return k == 0 ? templates : k;
}

int LevelHandler::Init(const std::string& folder, const std::string& levelName) {
  namespace fs = std::filesystem;
  std::error_code ec;
  int n = 0;
  while (fs::is_regular_file(fs::path(folder) / (levelName + std::to_string(n + 1) + ".json"), ec)) ++n;
  return n;
}

void LevelHandler::Awake() {
  LevelRoot = &world().CreateObject("LevelRoot");
}

void LevelHandler::OnEnable() {
  LoadNewLevelE.Subscribe(this, &LevelHandler::LoadNewLevel);
  ReloadLevelE.Subscribe(this, &LevelHandler::ReloadLevel);
}

void LevelHandler::OnDisable() {
  LoadNewLevelE.Unsubscribe(this, &LevelHandler::LoadNewLevel);
  ReloadLevelE.Unsubscribe(this, &LevelHandler::ReloadLevel);
}

void LevelHandler::Start() {
  LevelStatusUpdateEvent();
  LoadNewLevel();
}

void LevelHandler::LoadNewLevel() {
  if (OverrideLoadNewLevel.HasListener()) {
    OverrideLoadNewLevel.Invoke();
    return;
  }
  if (maxLevelNo <= 0) return;
  if (isFirstTimeLoad) {
    isFirstTimeLoad = false;
  } else {
    int level = GameDatabase::CurrentLevel();
    // A hand-edited level at the top of the range starts again at 1 rather than overflow.
    GameDatabase::SetLevelNo(level < 1 || level == INT_MAX ? 1 : level + 1);
  }
  LoadSystem();
  LevelStatusUpdateEvent();
}

void LevelHandler::ReloadLevel() {
  if (OverrideOnReloadLevel.HasListener()) {
    OverrideOnReloadLevel.Invoke();
    return;
  }
  if (maxLevelNo <= 0) return;
  LoadSystem();
  LevelStatusUpdateEvent();
}

void LevelHandler::LoadSystem() {
  engine::Object* root = LevelRoot.get();
  if (!root) return;
  int k = TemplateFor(GameDatabase::CurrentLevel(), maxLevelNo);
  std::string path = LevelPath + "/" + LevelName + std::to_string(k);
  // The old content goes only once the new one is there: a missing or refused template leaves
  // the level as it was instead of an empty root.
  std::vector<engine::Object*> old = root->children();
  engine::Object* loaded = world().LoadLevelTemplate(path, root);
  if (!loaded) {
    world().log().Write("LevelHandler: no level template \"" + path + "\"; the level stays as it was");
    return;
  }
  for (engine::Object* o : old)
    if (o != loaded) world().Destroy(o);
}

void LevelStatusComponent::UpdateStatus() {
  if (engine::Text* t = TMP_LevelStatus.get()) t->SetText(std::to_string(GameDatabase::CurrentLevel()));
}

void LevelStatusComponent::OnEnable() {
  LevelHandler::OnLevelStatusUpdate.Subscribe(this, &LevelStatusComponent::UpdateStatus);
  // A label first shown after the level started still shows the current level.
  UpdateStatus();
}

void LevelStatusComponent::OnDisable() {
  LevelHandler::OnLevelStatusUpdate.Unsubscribe(this, &LevelStatusComponent::UpdateStatus);
}
