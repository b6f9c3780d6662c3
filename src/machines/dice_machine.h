#pragma once
// A dice table: bought on its pad. A round throws both dice; the black die lands odd when red
// comes up and even when black, the red die always even.
#include <vector>

#include "machines/payable_machine.h"

class DiceMachine : public PayableMachine {
 public:
  engine::ObjectRef RedDiceTrans;
  engine::ObjectRef BlackDiceTrans;
  std::vector<engine::Vec3> EVENCollection;  // final local Euler angles showing an even face
  std::vector<engine::Vec3> ODDCollection;   // ... an odd face
  engine::Vec3 redDicOriginalPos{0.0f};
  engine::Vec3 blackDicOriginalPos{0.0f};

  DiceMachine();

  void EnableDice() { ShowMachineOBJ(true); }
  void DisableDice() { ShowMachineOBJ(false); }

  void Start() override { Init(); }
  void StartMiniGame() override;
  void StopMachine() override;
  engine::Routine TrackGame();
  engine::Routine StartCard();

 protected:
  void InitUnlocked() override;
  void InitLocked() override;
};
