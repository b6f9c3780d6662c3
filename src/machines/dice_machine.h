#pragma once
// A dice table: bought on its pad; the round's dice come later.
#include "machines/payable_machine.h"

class DiceMachine : public PayableMachine {
 public:
  DiceMachine();

  void EnableDice() { ShowMachineOBJ(true); }
  void DisableDice() { ShowMachineOBJ(false); }

  void Start() override { Init(); }

 protected:
  void InitUnlocked() override;
  void InitLocked() override;
};
