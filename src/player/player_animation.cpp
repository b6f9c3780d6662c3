#include "player/player_animation.h"

void PlayerAnimation::Awake() {
  if (!animator) animator = gameObject().GetComponent<engine::Animator>();
}

void PlayerAnimation::PlayRunAnimation(float value) {
  if (animator) animator->SetFloat(PlayerRunValue, value);
}

void PlayerAnimation::EnableHandChip() {
  if (animator) animator->SetInteger(HasChipHand, 1);
}

void PlayerAnimation::DisableHandChip() {
  if (animator) animator->SetInteger(HasChipHand, 0);
}

void PlayerAnimation::PlayIdelAnimation() {
  if (animator) animator->SetTrigger(PlayerIdel);
}

void PlayerAnimation::SetBlendTreeValue(float value) {
  if (animator) animator->SetFloat(BlendTreeID, value);
}

void PlayerAnimation::AnimationIDs() { BlendTreeID = engine::Animator::StringToHash(Blend); }
