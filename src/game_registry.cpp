// The game's component types register their scene-data loaders here as the subsystems land:
// declare the subsystem's Register function and call it below (one line each).
#include "game_registry.h"

#include "analytics/firebase_handler.h"
#include "analytics/game_analytics_manager.h"
#include "minigames/mini_game_manager.h"
#include "minigames/mini_game_ui.h"
#include "platform/world.h"
#include "player/player_interaction.h"
#include "progression/ui_manager.h"
#include "state/game_manager.h"
#include "state/luck_system.h"
#include "ui/audio_controller.h"
#include "ui/camera_handler.h"
#include "ui/screens.h"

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

// The static event lists are left alone: a component's subscription ends with it (events.h), and a
// test may subscribe before it makes its world.
void ResetGameHubs() {
  FirebaseHandler::isInit = false;
  LuckSystem::luckGoodCount = LuckSystem::luckBadCount = 0;
  GameManager::Instance = nullptr;
  MiniGameManager::Instance = nullptr;
  MiniGameUI::Instance = nullptr;
  UIManager::Instance = nullptr;
  ScreenManager::Instance = nullptr;
  AudioController::Instance = nullptr;
  CameraHandler::Instance = nullptr;
  ConnectStateListeners();
}

// The saved state signals up; the layers above listen, in this order. The subscriptions are the
// process's own (no component owns them) and making them again replaces them.
void ConnectStateListeners() {
  GameAnalyticsManager::ListenToState();
  UIManager::ListenToState();
  PlayerInteraction::ListenToState();
  MiniGameManager::ListenToState();
}

namespace {
// Every binary that runs the game links this file (GameContext registers the types from here), so
// the reset is in place before its first world.
[[maybe_unused]] const bool kHubsResetOnFreshStart =
    (engine::World::AddFreshStartReset(&ResetGameHubs), true);
}  // namespace
