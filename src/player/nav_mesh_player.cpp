#include "player/nav_mesh_player.h"

#include "platform/animator.h"
#include "platform/tween.h"
#include "platform/world.h"

namespace {
constexpr const char* kHasChipHand = "HasChipHand";
}

engine::Vec3 NavMeshPlayer::MoneySlot(int n) {
  if (n < 50) return {0.0f, n * 0.15f, 0.0f};
  return {0.0f, n * 0.15f - 50 * 0.15f, -0.425f};
}

engine::Vec3 NavMeshPlayer::ChipSlot(int n) { return {0.0f, n * 0.12f, 0.0f}; }

void NavMeshPlayer::AddMoneyOBJ(engine::Object* moneyBundle) {
  if (!moneyBundle) return;
  moneyBundle->SetParent(SpawnPoint.get(), true);
  world().tweens().LocalMove(*moneyBundle, MoneySlot(static_cast<int>(CollectedMoneyBundle.size())), 0.2f)
      .SetEase(engine::Ease::OutSine);
  CollectedMoneyBundle.push_back(moneyBundle);
}

void NavMeshPlayer::AddChipOBJ(engine::Object* chipTrans) {
  if (!chipTrans) return;
  chipTrans->SetParent(ChipPoint.get(), true);
  world().tweens().LocalMove(*chipTrans, ChipSlot(static_cast<int>(CollectedChip.size())), 0.15f)
      .SetEase(engine::Ease::OutSine);
  CollectedChip.push_back(chipTrans);
  EnableHandChip();
}

void NavMeshPlayer::Awake() { GetAnimator(); }

engine::Animator* NavMeshPlayer::GetAnimator() {
  if (!animator) animator = engine::FindAnimator(gameObject());
  return animator.get();
}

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
  if (auto* a = GetAnimator()) a->SetInteger(kHasChipHand, 1);
}

void NavMeshPlayer::DisableHandChip() {
  if (auto* a = GetAnimator()) a->SetInteger(kHasChipHand, 0);
}
