#pragma once
// The families bought with money on their pad (roulette, dice, card): the price, the paid total,
// the table pieces, the seat customers and where the player is put when the table opens.
#include <string>
#include <vector>

#include "machines/machine_base.h"
#include "progression/spend_guard.h"

namespace engine {
class Text;
}

class PayableMachine : public MachineBase {
 public:
  int MachinePrice = 500;
  engine::CompRef<engine::Text> Text_Price;   // shows BatCharge
  std::vector<engine::ObjectRef> MachineOBJ;  // table pieces shown only while unlocked
  std::vector<engine::ObjectRef> ChairNPC;    // three seats filled with the capacity level
  engine::ObjectRef Movepoint;                // where the player stands when the table opens

  std::string ValueKey() const;
  // Pays up to coinAmount toward the unlock (never more than the balance, the money still
  // missing, or what keeps the first exchanger and table affordable) and opens the table once
  // the price is reached. Returns the money actually taken.
  int UnlockWithMoney(int coinAmount);
  int GetCurrentValue() const;
  // How the spend guard sees this table's pad: roulette One is the first table.
  SpendGuard::Pad GuardPad() const;
  void RefreshChairNPC();

 protected:
  PayableMachine(MiniGameType family, const char* keyStem, float producedChipScale, int defaultPrice);
  int DefaultUnlockFlag() const override { return 0; }
  // Roulette tables other than One wait for the first exchanger.
  virtual bool CanTakePayment() const { return true; }
  // Family steps at the moment of unlocking, before the effect.
  virtual void OnUnlocking() {}
  int LockedPrice() const override;
  void ShowMachineOBJ(bool shown);
  void ShowBatCharge();
};
