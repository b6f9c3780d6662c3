#pragma once
// A customer walking a loop of waypoints through the casino, pausing at some of them, opening the
// swing doors it passes and changing its looks now and then while no camera sees it.
#include <vector>

#include "platform/animator.h"
#include "platform/scene.h"

class NPCGamePlay : public engine::Component {
 public:
  static constexpr float WalkSpeed = 3.0f;  // metres per second
  static constexpr float TurnRate = 3.0f;   // rotation blend per second
  static constexpr float ArriveDistance = 0.1f;

  std::vector<engine::ObjectRef> Players;  // the interchangeable models; exactly one is shown
  engine::CompRef<engine::Animator> animator;
  std::vector<engine::ObjectRef> Path;  // the loop, in order
  std::vector<int> WaitCollection;      // waypoints at which the walker pauses
  engine::ObjectRef CurrentPathTrans;
  int CurrentPathPoint = 0;
  float Distance = 0.0f;
  float WaitTime = 0.0f;
  int CurrentPathPointTime = 0;  // the next random pause, while WaitCollection is empty

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Object& other) override;
  void OnTriggerExit(engine::Object& other) override;

  void ChangeCharacter();
  void PlayWalkAnimation(float speed);
  void PlayIdelAnimation();
  void PlayRunAnimation();
  void SetTime();

 private:
  engine::Object* ShownModel() const;
  void ScheduleChange(int minSeconds, int maxSecondsExclusive);
  bool WaitsAt(int index) const;
};
