// The game's component types register their scene-data loaders here as the subsystems land:
// declare the subsystem's Register function and call it below (one line each).
#include "game_registry.h"

void RegisterPlayerComponents(engine::SceneRegistry& registry);
// The presentation components of src/ui (sound, labels, panel animations, cameras, coin bursts).
void RegisterPresentationComponents(engine::SceneRegistry& registry);
void RegisterStateComponents(engine::SceneRegistry& registry);
void RegisterAnalyticsComponents(engine::SceneRegistry& registry);
void RegisterProgressionComponents(engine::SceneRegistry& registry);
void RegisterMachineComponents(engine::SceneRegistry& registry);
void RegisterMiniGameComponents(engine::SceneRegistry& registry);
// The play points, the betting panel, the result panels and the small table components.
void RegisterMiniGameFlowComponents(engine::SceneRegistry& registry);
void RegisterTutorialComponents(engine::SceneRegistry& registry);
void RegisterUpgradePanelOperations(engine::SceneRegistry& registry);
// The ambient characters of src/characters (walkers, drinkers, the bot).
void RegisterCharacterComponents(engine::SceneRegistry& registry);

void RegisterGameComponents(engine::SceneRegistry& registry) {
  RegisterPlayerComponents(registry);
  RegisterPresentationComponents(registry);
  RegisterStateComponents(registry);
  RegisterAnalyticsComponents(registry);
  RegisterProgressionComponents(registry);
  RegisterMachineComponents(registry);
  RegisterMiniGameComponents(registry);
  RegisterMiniGameFlowComponents(registry);
  RegisterTutorialComponents(registry);
  RegisterUpgradePanelOperations(registry);
  RegisterCharacterComponents(registry);
}

void RegisterAllComponents(engine::SceneRegistry& registry) {
  engine::RegisterPlatformComponents(registry);
  RegisterGameComponents(registry);
}
