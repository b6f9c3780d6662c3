#pragma once
// Drives the character's animator parameters (named by ValueUtilities): run blend, chips in
// hand, idle trigger.
#include "platform/animator.h"
#include "platform/scene.h"

class PlayerAnimation : public engine::Component {
 public:
  // The character's animator: on its own object or, failing that, on the model below it. A
  // handle, found again when it reads none (a clothing upgrade swaps the model).
  engine::CompRef<engine::Animator> animator;
  int BlendTreeID = 0;

  void Awake() override;
  engine::Animator* GetAnimator();

  void PlayRunAnimation(float value);
  void EnableHandChip();
  void DisableHandChip();
  void PlayIdelAnimation();
  void SetBlendTreeValue(float value);
  void AnimationIDs();
};
