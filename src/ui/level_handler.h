#pragma once
// The level loader: the level's content is a template "Level_<k>" spawned as the only content of
// one root object, and the level label that shows the stored level number.
//
// The casino itself stands in the scene, not in the level templates: LoadSystem destroys every
// child of LevelRoot, and nothing outside may point into it.
#include <string>

#include "platform/events.h"
#include "platform/scene.h"
#include "platform/scene_event.h"
#include "platform/ui.h"

class LevelHandler : public engine::Component {
 public:
  // Process-wide notifications, shared by every handler.
  static inline engine::Event<> LoadNewLevelE;
  static inline engine::Event<> ReloadLevelE;
  static inline engine::Event<> OnLevelStart;
  static inline engine::Event<> OnLevelStatusUpdate;
  static inline engine::Event<> OnLevelVictory;
  static inline engine::Event<> OnLevelFail;
  static void LoadNewLevelEvent() { LoadNewLevelE.Raise(); }
  static void ReloadLevelEvent() { ReloadLevelE.Raise(); }
  static void LevelStartEvent() { OnLevelStart.Raise(); }
  static void LevelStatusUpdateEvent() { OnLevelStatusUpdate.Raise(); }
  static void LevelVictoryEvent() { OnLevelVictory.Raise(); }
  static void LevelFailEvent() { OnLevelFail.Raise(); }

  std::string LevelPath = "levels";
  std::string LevelName = "Level_";
  int maxLevelNo = 0;  // 0 turns the built-in loader off
  engine::ObjectRef LevelRoot;
  bool isFirstTimeLoad = true;
  engine::SceneEvent OverrideLoadNewLevel;
  engine::SceneEvent OverrideOnReloadLevel;

  void LoadNewLevel();
  void ReloadLevel();
  void LoadSystem();
  // The template number a stored level loads: levels past the last template wrap round, and a
  // level below 1 (a save edited by hand) counts as level 1.
  static int TemplateFor(int level, int templates);
  // Counts the level templates (LevelName + number + ".json", numbered from 1 without gaps) in
  // the folder; 0 when the folder is missing.
  static int Init(const std::string& folder, const std::string& levelName = "Level_");

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
};

class LevelStatusComponent : public engine::Component {
 public:
  engine::CompRef<engine::Text> TMP_LevelStatus;

  void UpdateStatus();
  void OnEnable() override;
  void OnDisable() override;
};
