#pragma once
// A car-race table: not bought one by one; open by default, produces once the car room is open.
// The cars' start marks are recorded at start-up. A round drives both cars a lap and on to the
// finish line; the car of the colour that comes up is the faster.
#include "machines/machine_base.h"
#include "platform/bezier.h"

class RaceMachine : public MachineBase {
 public:
  engine::CompRef<engine::BezierPath> pathCreator1;  // the track both cars drive
  engine::CompRef<engine::BezierPath> pathCreator2;  // its length is the black car's finish
  engine::ObjectRef RedCarTrans;
  engine::ObjectRef BlackCarTrans;
  engine::ObjectRef TrackPoint;  // what the camera follows during a race
  float RedOffset = 0.0f;        // lane offsets
  float BlackOffset = 0.0f;
  engine::Vec3 redDicOriginalPos{0.0f};
  engine::Vec3 blackDicOriginalPos{0.0f};

  static constexpr float kSpeed = 17.0f;
  static constexpr float kFastSpeed = 17.5f;
  static constexpr float kRedRunIn = 15.0f;  // the red car finishes this far past a lap

  RaceMachine();
  void Start() override;
  void StartMiniGame() override;
  void StopMachine() override;
  engine::Routine TrackGame();
  engine::Routine StartCard();

  // State of the running race (read by tests and the overlay).
  float redSpeed = kSpeed, blackSpeed = kSpeed;
  double redDistance = 0.0, blackDistance = 0.0;
  bool followRed = true;

 protected:
  int DefaultUnlockFlag() const override { return 1; }
  void InitUnlocked() override;
  void InitLocked() override {}

 private:
  void BackToStart();
  engine::Vec3 trackPointHome_{0.0f};
};
