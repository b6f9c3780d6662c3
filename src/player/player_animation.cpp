#include "player/player_animation.h"

#include "state/value_utilities.h"

void PlayerAnimation::Awake() {
  if (!animator) animator = gameObject().GetComponent<engine::Animator>();
}

void PlayerAnimation::PlayRunAnimation(float value) {
  if (animator) animator->SetFloat(ValueUtilities::Name_PlayerRunValue, value);
}

void PlayerAnimation::EnableHandChip() {
  if (animator) animator->SetInteger(ValueUtilities::Name_HasChipHand, 1);
}

void PlayerAnimation::DisableHandChip() {
  if (animator) animator->SetInteger(ValueUtilities::Name_HasChipHand, 0);
}

void PlayerAnimation::PlayIdelAnimation() {
  if (animator) animator->SetTrigger(ValueUtilities::Name_PlayerIdel);
}

void PlayerAnimation::SetBlendTreeValue(float value) {
  if (animator) animator->SetFloat(BlendTreeID, value);
}

void PlayerAnimation::AnimationIDs() {
  BlendTreeID = engine::Animator::StringToHash(ValueUtilities::Name_Blend);
}
