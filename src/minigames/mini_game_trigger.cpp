/*
 * Runs a cycle of two coroutines while the player stands on the play point. Late sets a round up
 * and starts CheckPlayer, which waits for isCheck to be cleared by the completion event and then
 * starts Late again.
 */
#include "minigames/mini_game_trigger.h"

#include "minigames/game_handlers.h"
#include "minigames/mini_game_manager.h"
#include "state/event_manager.h"
#include "state/game_manager.h"
#include "ui/camera_handler.h"

void MiniGameTrigger::PlayGame() {
  if (MiniGameManager::Instance) MiniGameManager::Instance->SetUpGame(MiniGameTypeEnum);
}

void MiniGameTrigger::OnEnable() {
  EventManager::OnMiniGameComplete.Subscribe(this, &MiniGameTrigger::OnMiniGameComplete);
}

void MiniGameTrigger::OnDisable() {
  EventManager::OnMiniGameComplete.Unsubscribe(this, &MiniGameTrigger::OnMiniGameComplete);
}

void MiniGameTrigger::OnMiniGameComplete() {
  isCheck = false;
}

void MiniGameTrigger::OnTriggerEnter(engine::Object& other) {
  if (other.CompareTag("Player")) StartCoroutine("Late", Late());
}

void MiniGameTrigger::OnTriggerExit(engine::Object& other) {
  if (!other.CompareTag("Player")) return;
  StopCoroutine("Late");
  // CheckPlayer must end too, or it would start Late for a player who has left.
  StopAllCoroutines();
}

void MiniGameTrigger::PointCamera() {
  CameraHandler* cam = CameraHandler::Instance;
  MiniGameManager* m = MiniGameManager::Instance;
  if (!cam || !m) return;
  if (FamilyHandler* h = m->Handler(MiniGameTypeEnum)) h->PointCamera(*cam);
}

engine::Routine MiniGameTrigger::Late() {
  co_await engine::EndOfFrame{};
  co_await engine::WaitSeconds{0.5};
  // The watch starts before the set-up, so a round that completes at once still clears a flag
  // already raised.
  StartCoroutine("CheckPlayer", CheckPlayer());
  if (GameManager::Instance) GameManager::Instance->SelectedTrigger = this;
  PointCamera();
  co_await engine::EndOfFrame{};
  if (MiniGameManager::Instance) MiniGameManager::Instance->SetUpGame(MiniGameTypeEnum);
  co_await engine::EndOfFrame{};
  EventManager::Event_OnGameTrigger(MiniGameTypeEnum);
}

engine::Routine MiniGameTrigger::CheckPlayer() {
  isCheck = true;
  while (isCheck) co_await engine::NextFrame{};
  // With Late's own 0.5 s, the next set-up comes about 3.5 s after a completion.
  co_await engine::WaitSeconds{3.0};
  StartCoroutine("Late", Late());
}
