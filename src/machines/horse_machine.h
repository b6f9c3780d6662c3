#pragma once
// A horse-race table: not bought one by one; number One is open by default and produces once
// the horse room is open. The racers' start marks are recorded at start-up.
#include "machines/machine_base.h"

class HorseMachine : public MachineBase {
 public:
  engine::ObjectRef RedHorseTrans;
  engine::ObjectRef BlackHorseTrans;
  engine::ObjectRef HorseTrack;  // what the camera follows during a race
  engine::Vec3 redDicOriginalPos{0.0f};
  engine::Vec3 blackDicOriginalPos{0.0f};

  HorseMachine();
  void Start() override;

 protected:
  int DefaultUnlockFlag() const override { return MachineNoEnum == MachineNo::One ? 1 : 0; }
  void InitUnlocked() override;
  void InitLocked() override {}
};
