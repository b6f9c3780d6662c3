#pragma once
// Drives the character's animator parameters (named by ValueUtilities): run blend, chips in
// hand, idle trigger.
#include "platform/animator.h"
#include "platform/scene.h"

class PlayerAnimation : public engine::Component {
 public:
  engine::Animator* animator = nullptr;  // the character's animator, found on its own object
  int BlendTreeID = 0;

  void Awake() override;

  void PlayRunAnimation(float value);
  void EnableHandChip();
  void DisableHandChip();
  void PlayIdelAnimation();
  void SetBlendTreeValue(float value);
  void AnimationIDs();
};
