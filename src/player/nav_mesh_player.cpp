#include "player/nav_mesh_player.h"

#include "platform/animator.h"

namespace {
constexpr const char* kHasChipHand = "HasChipHand";
}

void NavMeshPlayer::Awake() { animator = engine::FindAnimator(gameObject()); }

engine::ObjectRef NavMeshPlayer::GetLastMoneyBundle() {
  if (CollectedMoneyBundle.empty()) return {};
  engine::ObjectRef bundle = CollectedMoneyBundle.back();
  CollectedMoneyBundle.pop_back();
  if (bundle) bundle->SetParent(nullptr, true);
  if (CollectedMoneyBundle.empty() && CollectedChip.empty()) gameObject().SetActive(false);
  return bundle;
}

engine::ObjectRef NavMeshPlayer::GetLastChipOBJ() {
  if (CollectedChip.empty()) return {};
  engine::ObjectRef chip = CollectedChip.back();
  CollectedChip.pop_back();
  if (chip) chip->SetParent(nullptr, true);
  if (!CollectedChip.empty()) return chip;
  if (!CollectedMoneyBundle.empty())
    DisableHandChip();
  else
    gameObject().SetActive(false);
  return chip;
}

void NavMeshPlayer::EnableHandChip() {
  if (animator) animator->SetInteger(kHasChipHand, 1);
}

void NavMeshPlayer::DisableHandChip() {
  if (animator) animator->SetInteger(kHasChipHand, 0);
}
