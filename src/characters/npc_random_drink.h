#pragma once
// A drinker at the bar: one of its models, lifting its glass every few seconds. About one in five
// stays away from any given start of the scene.
#include <vector>

#include "platform/animator.h"
#include "platform/scene.h"

class NPCRandomDrink : public engine::Component {
 public:
  std::vector<engine::ObjectRef> NPCCollection;  // the models
  engine::CompRef<engine::Animator> animator;

  void Start() override;
  // One drinking gesture; then the next one 2 to 7 s later.
  void PlayDrinkAnimation();

 private:
  void ScheduleDrink(float minSeconds, float maxSeconds);
};
