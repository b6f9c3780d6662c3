// Resuming the player (its own file: the camera rig's and the physics' headers each name a
// Bounds of their own).
#include "player/player_joystick_controller.h"
#include "state/event_manager.h"
#include "state/game_manager.h"
#include "ui/camera_handler.h"

void PlayerJoyStickController::Start() {
  if (GameManager::Instance) GameManager::Instance->SetPlayerTrans(&gameObject());
}

// A table's round pauses the player whatever the table; its end lets it walk again.
void PlayerJoyStickController::OnGameTrigger(MiniGameType) {
  PlayerPause();
}

void PlayerJoyStickController::OnEnable() {
  EventManager::OnGameTrigger.Subscribe(this, &PlayerJoyStickController::OnGameTrigger);
  EventManager::OnMiniGameComplete.Subscribe(this, &PlayerJoyStickController::PlayerPlay);
}

void PlayerJoyStickController::OnDisable() {
  EventManager::OnGameTrigger.Unsubscribe(this, &PlayerJoyStickController::OnGameTrigger);
  EventManager::OnMiniGameComplete.Unsubscribe(this, &PlayerJoyStickController::PlayerPlay);
}

void PlayerJoyStickController::PlayerPlay() {
  isPlayerPlay = true;
  if (CameraHandler::Instance) CameraHandler::Instance->ActivePlayerCam();
}
