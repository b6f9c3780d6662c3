/*
 * Turns a spot's game family into the handler's near table and takes one chip from it, and passes
 * the player's entry into a volume on to the scene's event; the table is looked up again on each
 * call, so no pointer to it is kept here.
 */
#include "machines/machine_collect_money.h"

#include "machines/card_machine.h"
#include "machines/dice_machine.h"
#include "machines/horse_machine.h"
#include "machines/race_machine.h"
#include "machines/rollete_machine.h"
#include "minigames/game_handlers.h"
#include "minigames/mini_game_manager.h"

namespace {

template <class H>
MachineBase* Near(const engine::CompRef<H>& handler) {
  H* h = handler.get();
  return h ? h->GetNearMachine() : nullptr;
}

}  // namespace

// An unset manager, an empty handler reference and an unlisted family all end in null, which
// Execute passes on as no chip.
MachineBase* MachineCollectMoney::Machine() const {
  MiniGameManager* mgm = MiniGameManager::Instance;
  if (!mgm) return nullptr;
  switch (MiniGameTypeEnum) {
    case MiniGameType::RolleteGame:
      return Near(mgm->m_RolleteGame);
    case MiniGameType::DiceGame:
      return Near(mgm->m_DiceGame);
    case MiniGameType::CardGame:
      return Near(mgm->m_CardGame);
    case MiniGameType::HorseGame:
      return Near(mgm->m_HorseGame);
    case MiniGameType::RaceGame:
      return Near(mgm->m_RaceGame);
    default:
      return nullptr;
  }
}

engine::Object* MachineCollectMoney::Execute() {
  MachineBase* m = Machine();
  return m ? m->GetMachineChip() : nullptr;
}

void ChipsCollectionTrigger::InvokeEvent() {
  if (OnTriggerEntere.HasListener()) OnTriggerEntere.Invoke();
}

void ChipsCollectionTrigger::OnTriggerEnter(engine::Object& other) {
  if (other.CompareTag("Player")) InvokeEvent();
}
