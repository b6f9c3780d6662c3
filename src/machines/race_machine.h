#pragma once
// A car-race table: not bought one by one; open by default, produces once the car room is open.
// The cars' start marks are recorded at start-up.
#include "machines/machine_base.h"

class RaceMachine : public MachineBase {
 public:
  engine::ObjectRef RedCarTrans;
  engine::ObjectRef BlackCarTrans;
  engine::ObjectRef TrackPoint;  // what the camera follows during a race
  engine::Vec3 redDicOriginalPos{0.0f};
  engine::Vec3 blackDicOriginalPos{0.0f};

  RaceMachine();
  void Start() override;

 protected:
  int DefaultUnlockFlag() const override { return 1; }
  void InitUnlocked() override;
  void InitLocked() override {}
};
