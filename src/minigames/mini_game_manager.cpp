#include "minigames/mini_game_manager.h"

#include "analytics/game_analytics_manager.h"
#include "minigames/game_handlers.h"

FamilyHandler* MiniGameManager::Handler(MiniGameType miniGameType) const {
  switch (miniGameType) {
    case MiniGameType::RolleteGame: return m_RolleteGame.get();
    case MiniGameType::DiceGame: return m_DiceGame.get();
    case MiniGameType::CardGame: return m_CardGame.get();
    case MiniGameType::HorseGame: return m_HorseGame.get();
    case MiniGameType::RaceGame: return m_RaceGame.get();
    case MiniGameType::None: break;
  }
  return nullptr;
}

MachineBase* MiniGameManager::NearestTable(MiniGameType miniGameType, const engine::Object* target) const {
  FamilyHandler* h = Handler(miniGameType);
  return h ? h->NearestTable(target) : nullptr;
}

bool MiniGameManager::HandlerUnlocked(MiniGameType miniGameType) const {
  FamilyHandler* h = Handler(miniGameType);
  return h && h->HasUnlocked;
}

void MiniGameManager::SetUpGame(MiniGameType miniGameType) {
  if (FamilyHandler* h = Handler(miniGameType)) h->PlayMachine();
  GameAnalyticsManager::Send_IncreaseMiniGameCount(miniGameType);
}

void MiniGameManager::SelectCasinoButton(MiniGameType miniGameType, SelectButton selectButton) {
  if (FamilyHandler* h = Handler(miniGameType)) h->AddAmount(selectButton);
}
