/*
 * Sells a table to the player in steps of kStep and keeps the pad's price label and hint up to
 * date. Update refreshes the hint, while UnlockExecute takes one payment and tells its caller by
 * the return value whether to go on paying. Both look the table up again through Machine(), so no
 * pointer to it is kept between calls. The separate upgrade trigger raises its event only after a
 * delay that leaving the spot cancels.
 */
#include "machines/machine_unlock.h"

#include <algorithm>

#include "machines/payable_machine.h"
#include "minigames/mini_game_manager.h"
#include "platform/format.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "progression/spend_guard.h"
#include "state/event_manager.h"

namespace {

void SetLabel(const engine::CompRef<engine::Text>& label, int value) {
  if (engine::Text* t = label.get()) t->SetText(engine::Format("{0}", value));
}

}  // namespace

PayableMachine* MachineUnlock::Machine() const {
  MiniGameManager* mgm = MiniGameManager::Instance;
  if (!mgm) return nullptr;
  // Only the bought families have unlock pads; the race tables are not bought one by one.
  switch (MiniGameTypeEnum) {
    case MiniGameType::RolleteGame:
    case MiniGameType::DiceGame:
    case MiniGameType::CardGame:
      // The unchecked cast relies on the families listed above having tables derived from
      // PayableMachine; a family added to the list must meet that too.
      return static_cast<PayableMachine*>(mgm->NearestTable(MiniGameTypeEnum, &gameObject()));
    default:
      return nullptr;
  }
}

void MachineUnlock::Start() {
  ShowHint(false);
  PayableMachine* m = Machine();
  // Clamped so that an overpaid table shows 0, not a negative number: price 500 with 200 paid
  // shows 300.
  SetLabel(TMP_Value, m ? std::max(0, m->MachinePrice - m->GetCurrentValue()) : 0);
}

void MachineUnlock::HideLabel() {
  if (engine::Text* t = TMP_Value.get()) t->gameObject().SetActive(false);
}

void MachineUnlock::ShowHint(bool shown) {
  engine::Text* t = TMP_Hint.get();
  if (!t) return;
  std::string text = shown ? Hint() : "";
  if (text.empty()) shown = false;
  // Text and active state are compared first because Update comes through here all the time; only
  // a change is written.
  if (t->text != text) t->SetText(text);
  if (t->gameObject().activeSelf() != shown) t->gameObject().SetActive(shown);
}

std::string MachineUnlock::Hint() const {
  PayableMachine* m = Machine();
  if (!m || m->hasUnlockedMachine) return "";
  // The same gate stands in UnlockExecute; change both together, or the hint and the refusal
  // disagree.
  if (MiniGameTypeEnum == MiniGameType::RolleteGame && m->MachineNoEnum != MachineNo::One &&
      world().store().GetInt("First_Exchange_Unlocked", 0) == 0)
    return "Buy the exchanger first";
  return SpendGuard::PadHint(kStep, m->GuardPad());
}

void MachineUnlock::Update() {
  ShowHint(true);
}

bool MachineUnlock::UnlockExecute() {
  lastPaid = 0;
  bool payable = MiniGameTypeEnum == MiniGameType::RolleteGame ||
                 MiniGameTypeEnum == MiniGameType::DiceGame || MiniGameTypeEnum == MiniGameType::CardGame;
  if (!payable) {
    HideLabel();
    return false;
  }
  PayableMachine* m = Machine();
  if (!m) return false;
  if (MiniGameTypeEnum == MiniGameType::RolleteGame && m->MachineNoEnum != MachineNo::One &&
      world().store().GetInt("First_Exchange_Unlocked", 0) == 0)
    return false;
  if (m->hasUnlockedMachine) {
    HideLabel();
    return false;
  }
  lastPaid = m->UnlockWithMoney(kStep);
  int paid = m->GetCurrentValue();
  // The payment that completes the price also returns false, so a caller learns of that money from
  // lastPaid, not from the result.
  if (paid >= m->MachinePrice) {
    ShowHint(false);
    HideLabel();
    return false;
  }
  SetLabel(TMP_Value, m->MachinePrice - paid);
  if (lastPaid == 0) {
    // Nothing could be taken: an empty purse, or money kept for the exchanger or first table.
    ShowHint(SpendGuard::HeldBack(kStep, m->GuardPad()));
    return false;
  }
  ShowHint(false);
  return true;
}

engine::Routine MachineUITrigger::Late() {
  co_await engine::EndOfFrame{};
  co_await engine::WaitSeconds{0.5};
  EventManager::RaiseEvent_OnMachineUpgradeTrigger(MiniGameTypeEnum);
}

void MachineUITrigger::OnTriggerEnter(engine::Object& other) {
  if (!other.CompareTag("Player")) return;
  // Drops a wait left from an earlier entry, so the delay counts from the latest one.
  StopCoroutine("Late");
  StartCoroutine("Late", Late());
}

void MachineUITrigger::OnTriggerExit(engine::Object& other) {
  if (other.CompareTag("Player")) StopCoroutine("Late");
}
