/*
 * Feeds the player's animator its parameters. The setters go through GetAnimator, which searches
 * again whenever the handle is empty, and they do nothing when no animator is found. AnimationIDs
 * must run before SetBlendTreeValue, because BlendTreeID is 0 until the blend parameter's name has
 * been hashed.
 */
#include "player/player_animation.h"

#include "state/value_utilities.h"

void PlayerAnimation::Awake() {
  GetAnimator();
}

engine::Animator* PlayerAnimation::GetAnimator() {
  if (!animator) animator = engine::FindAnimator(gameObject());
  return animator.get();
}

void PlayerAnimation::PlayRunAnimation(float value) {
  if (auto* a = GetAnimator()) a->SetFloat(ValueUtilities::Name_PlayerRunValue, value);
}

void PlayerAnimation::EnableHandChip() {
  if (auto* a = GetAnimator()) a->SetInteger(ValueUtilities::Name_HasChipHand, 1);
}

void PlayerAnimation::DisableHandChip() {
  if (auto* a = GetAnimator()) a->SetInteger(ValueUtilities::Name_HasChipHand, 0);
}

void PlayerAnimation::PlayIdelAnimation() {
  if (auto* a = GetAnimator()) a->SetTrigger(ValueUtilities::Name_PlayerIdel);
}

void PlayerAnimation::SetBlendTreeValue(float value) {
  if (auto* a = GetAnimator()) a->SetFloat(BlendTreeID, value);
}

void PlayerAnimation::AnimationIDs() {
  BlendTreeID = engine::Animator::StringToHash(ValueUtilities::Name_Blend);
}
