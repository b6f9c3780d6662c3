// UIManager's mini-game panel close buttons: each stops its family's round.
#include "minigames/game_handlers.h"
#include "minigames/mini_game_manager.h"
#include "progression/ui_manager.h"

namespace {
// The pointer to member picks the manager's handler field, and Handler is deduced from it, so one
// body serves every family. Without a manager or a handler nothing happens.
template <class Handler>
void Stop(engine::CompRef<Handler> MiniGameManager::*handler) {
  if (MiniGameManager* m = MiniGameManager::Instance)
    if (Handler* h = (m->*handler).get()) h->StopGame();
}
}  // namespace

// Unlike the betting panel's close button, these calls neither stop the panel's countdown nor
// raise a completion themselves.
void UIManager::CloseRolletGame() {
  Stop(&MiniGameManager::m_RolleteGame);
}
void UIManager::CloseCardGame() {
  Stop(&MiniGameManager::m_CardGame);
}
void UIManager::CloseDiceGame() {
  Stop(&MiniGameManager::m_DiceGame);
}
void UIManager::CloseHorseGame() {
  Stop(&MiniGameManager::m_HorseGame);
}
void UIManager::CloseRaceGame() {
  Stop(&MiniGameManager::m_RaceGame);
}
