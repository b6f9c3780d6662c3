#pragma once
// A card table: bought on its pad; the round's card comes later.
#include "machines/payable_machine.h"

class CardMachine : public PayableMachine {
 public:
  CardMachine();

  void EnableTable() { ShowMachineOBJ(true); }
  void DisableTable() { ShowMachineOBJ(false); }

  void Start() override { Init(); }

 protected:
  void InitUnlocked() override;
  void InitLocked() override;
};
