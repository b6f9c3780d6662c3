#pragma once
// A roulette table. Differences from the other families: tables other than One are payable only
// once the first exchanger is open; its own collider follows the lock; larger produced chips;
// table One lays five starter chips in the very first game; the bet-chip stack restarts from the
// bottom at 50 chips and stops growing at 100.
#include "machines/payable_machine.h"

class RolleteMachine : public PayableMachine {
 public:
  static constexpr const char* FirstTutTime = "FirstTutTime";
  static constexpr int kStarterChips = 5;
  static constexpr float kStarterChipScale = 1.75f;

  RolleteMachine();

  void EnableCasino() { ShowMachineOBJ(true); }
  void DisableCasino() { ShowMachineOBJ(false); }
  void GenerateChips() override;

  void Start() override;

 protected:
  bool CanTakePayment() const override;
  void OnUnlocking() override;
  void InitUnlocked() override;
  void InitLocked() override;
  bool BetChipHeight(int n, float& y) const override;

 private:
  void SetOwnCollider(bool enabled);
};
