#pragma once
// A horse-race table: not bought one by one; number One is open by default and produces once
// the horse room is open. The racers' start marks are recorded at start-up. A round races both
// horses once round the track; the horse of the colour that comes up is the faster.
#include <vector>

#include "machines/machine_base.h"
#include "platform/animator.h"
#include "platform/bezier.h"

class HorseMachine : public MachineBase {
 public:
  engine::CompRef<engine::BezierPath> HorsePath;
  engine::ObjectRef RedHorseTrans;
  engine::ObjectRef BlackHorseTrans;
  std::vector<engine::CompRef<engine::Animator>> horseAnimator;  // red, black
  engine::ObjectRef HorseTrack;                                  // what the camera follows during a race
  float RedOffset = 0.0f;                                        // lane offsets added to each horse's local z
  float BlackOffset = 0.0f;
  engine::Vec3 redDicOriginalPos{0.0f};
  engine::Vec3 blackDicOriginalPos{0.0f};

  static constexpr float kSpeed = 18.5f;
  static constexpr float kFastSpeed = 19.0f;

  HorseMachine();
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
  int DefaultUnlockFlag() const override { return MachineNoEnum == MachineNo::One ? 1 : 0; }
  void InitUnlocked() override;
  void InitLocked() override {}

 private:
  void BackToStart();
  void Trigger(const char* name);
  engine::Vec3 trackHome_{0.0f};
};
