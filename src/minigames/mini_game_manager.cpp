/*
 * Routes a family value to the handler that plays it, so that callers need not know the five
 * handler types. Set-up, bet presses, table searches and spawned chips all pass through Handler,
 * and do nothing or answer none or false when it finds no handler. The state layer's chip event is
 * joined on by ListenToState.
 */
#include "minigames/mini_game_manager.h"

#include "analytics/game_analytics_manager.h"
#include "minigames/game_handlers.h"
#include "state/game_manager.h"

// The switch has no default label, so a compiler can warn when a new family is added but not
// handled; unknown values still fall through to the null return.
FamilyHandler* MiniGameManager::Handler(MiniGameType miniGameType) const {
  switch (miniGameType) {
    case MiniGameType::RolleteGame:
      return m_RolleteGame.get();
    case MiniGameType::DiceGame:
      return m_DiceGame.get();
    case MiniGameType::CardGame:
      return m_CardGame.get();
    case MiniGameType::HorseGame:
      return m_HorseGame.get();
    case MiniGameType::RaceGame:
      return m_RaceGame.get();
    case MiniGameType::None:
      break;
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

namespace {
// Only the address matters, as the key for subscribing and unsubscribing.
const char kStateListener = 0;  // the owner of the subscription below
}  // namespace

void MiniGameManager::ListenToState() {
  // Removing first keeps a repeated call from adding each chip twice.
  GameManager::OnBetChipSpawned.Unsubscribe(&kStateListener, "handlers");
  GameManager::OnBetChipSpawned.Subscribe(&kStateListener, "handlers",
                                          [](MiniGameType type, engine::Object* chip) {
                                            if (MiniGameManager* mgm = Instance)
                                              if (FamilyHandler* h = mgm->Handler(type)) h->AddChip(chip);
                                          });
}

void MiniGameManager::SetUpGame(MiniGameType miniGameType) {
  if (FamilyHandler* h = Handler(miniGameType)) h->PlayMachine();
  GameAnalyticsManager::Send_IncreaseMiniGameCount(miniGameType);
}

void MiniGameManager::SelectCasinoButton(MiniGameType miniGameType, SelectButton selectButton) {
  if (FamilyHandler* h = Handler(miniGameType)) h->AddAmount(selectButton);
}
