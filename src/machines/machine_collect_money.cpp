/*
 * Looks up the family's nearest table afresh on each call, so the spot keeps no table of its own,
 * while the trigger volume fires its scene event when the player enters.
 */
#include "machines/machine_collect_money.h"

#include "machines/machine_base.h"
#include "minigames/mini_game_manager.h"

MachineBase* MachineCollectMoney::Machine() const {
  MiniGameManager* mgm = MiniGameManager::Instance;
  return mgm ? mgm->NearestTable(MiniGameTypeEnum) : nullptr;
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
