/*
 * Routes a family to its handler: a set-up becomes PlayMachine and a bet press becomes AddAmount.
 * The choice of table, the chips and the round's state are left to the handler. Nothing here
 * remembers which family is playing, so a press must name the same family as the set-up before it.
 * A missing handler reference is passed over silently.
 */
#include "minigames/mini_game_manager.h"

#include "analytics/game_analytics_manager.h"
#include "minigames/game_handlers.h"

void MiniGameManager::SetUpGame(MiniGameType miniGameType) {
  switch (miniGameType) {
    case MiniGameType::RolleteGame:
      if (auto* h = m_RolleteGame.get()) h->PlayMachine();
      break;
    case MiniGameType::DiceGame:
      if (auto* h = m_DiceGame.get()) h->PlayMachine();
      break;
    case MiniGameType::CardGame:
      if (auto* h = m_CardGame.get()) h->PlayMachine();
      break;
    case MiniGameType::HorseGame:
      if (auto* h = m_HorseGame.get()) h->PlayMachine();
      break;
    case MiniGameType::RaceGame:
      if (auto* h = m_RaceGame.get()) h->PlayMachine();
      break;
    default:
      break;
  }
  // This stands after the switch, so it counts set-ups that were asked for, not rounds that were
  // played: a locked table or a missing handler adds to the count too.
  GameAnalyticsManager::Send_IncreaseMiniGameCount(miniGameType);
}

void MiniGameManager::SelectCasinoButton(MiniGameType miniGameType, SelectButton selectButton) {
  switch (miniGameType) {
    case MiniGameType::RolleteGame:
      if (auto* h = m_RolleteGame.get()) h->AddAmount(selectButton);
      break;
    case MiniGameType::DiceGame:
      if (auto* h = m_DiceGame.get()) h->AddAmount(selectButton);
      break;
    case MiniGameType::CardGame:
      if (auto* h = m_CardGame.get()) h->AddAmount(selectButton);
      break;
    case MiniGameType::HorseGame:
      if (auto* h = m_HorseGame.get()) h->AddAmount(selectButton);
      break;
    case MiniGameType::RaceGame:
      if (auto* h = m_RaceGame.get()) h->AddAmount(selectButton);
      break;
    default:
      break;
  }
}
