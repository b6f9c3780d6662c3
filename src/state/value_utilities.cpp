/*
 * Hashes the animator parameter names declared in the header and stores the results in the class's
 * static ids, overwriting earlier values.
 */
#include "state/value_utilities.h"

#include "platform/animator.h"

void ValueUtilities::GenerateIDs() {
  using engine::Animator;
  Player_Idel = Animator::StringToHash(Name_PlayerIdel);
  Player_Run = Animator::StringToHash(Name_PlayerRun);
  Player_RunValue = Animator::StringToHash(Name_PlayerRunValue);
  Player_HasChipHand = Animator::StringToHash(Name_HasChipHand);
  BlendTreeID = Animator::StringToHash(Name_Blend);
}
