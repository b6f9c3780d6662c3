#pragma once
// A follower agent: walks behind the player and carries the overflow of its stacks. This holds
// the stack bookkeeping; the walking joins it.
#include <vector>

#include "platform/animator.h"
#include "platform/scene.h"

class NavMeshPlayer : public engine::Component {
 public:
  static constexpr int Capacity = 100;  // money stack size
  static constexpr int ChipCapacity = 60;

  engine::ObjectRef SpawnPoint;                         // anchor of the money stack
  engine::ObjectRef ChipPoint;                          // anchor of the chip stack
  std::vector<engine::ObjectRef> CollectedMoneyBundle;  // bottom first
  std::vector<engine::ObjectRef> CollectedChip;         // bottom first
  // Found among the children; a handle, found again when it reads none (the model swapped).
  engine::CompRef<engine::Animator> animator;

  void Awake() override;
  engine::Animator* GetAnimator();

  bool IsMoneyBundleFull() const { return static_cast<int>(CollectedMoneyBundle.size()) == Capacity; }
  bool IsChipFull() const { return static_cast<int>(CollectedChip.size()) == ChipCapacity; }

  // Stack slots under the anchors: two money columns of 50 like the player's, chips a little
  // lower per chip (0.12) than the player's.
  static engine::Vec3 MoneySlot(int n);
  static engine::Vec3 ChipSlot(int n);

  // Puts a bundle on the money stack: parented to SpawnPoint, moved to its slot.
  void AddMoneyOBJ(engine::Object* moneyBundle);
  // Puts a chip on the chip stack: parented to ChipPoint, moved to its slot; the hand pose shows.
  void AddChipOBJ(engine::Object* chipTrans);

  // Takes the top bundle off (detached); the agent leaves play once it carries nothing.
  engine::ObjectRef GetLastMoneyBundle();
  // Takes the top chip off (detached); with no chip left the hand pose drops, or the agent leaves
  // play when it carries no bundle either.
  engine::ObjectRef GetLastChipOBJ();

  void EnableHandChip();
  void DisableHandChip();
};
