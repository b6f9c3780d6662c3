#pragma once
// A plain walker: follows its waypoint loop without pausing, at a speed drawn anew with each
// change of looks.
#include <vector>

#include "platform/scene.h"

class NPCone : public engine::Component {
 public:
  static constexpr float TurnRate = 3.0f;
  static constexpr float ArriveDistance = 0.1f;

  bool NPCPlay = false;  // walks only when true
  std::vector<engine::ObjectRef> NPCplayers;
  std::vector<engine::ObjectRef> Path;
  int CurrentPathIndex = 0;
  engine::ObjectRef CurrentPoint;
  float Distance = 0.0f;
  float speed = 3.0f;

  void Start() override;
  void Update() override;

  // Draws a new speed and shows one of the models, then schedules the next change.
  void ChangeCharacter();

 private:
  engine::Object* ShownModel() const;
  void ScheduleChange(int minSeconds, int maxSecondsExclusive);
  void TryChange();
};
