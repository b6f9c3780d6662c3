#pragma once
// Drives the character's animator parameters: run blend, chips in hand, idle trigger.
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

  static constexpr const char* PlayerRunValue = "PlayerRunValue";
  static constexpr const char* HasChipHand = "HasChipHand";
  static constexpr const char* PlayerIdel = "PlayerIdel";
  static constexpr const char* Blend = "Blend";
};
