#pragma once
// A follower agent: walks behind the player over the navigation mesh and carries the overflow of
// its stacks (up to 100 bundles on its back and 60 chips in its hands). It joins beside the
// player when overflow first reaches it and leaves play (hidden) once it carries nothing.
#include <vector>

#include "platform/animator.h"
#include "platform/navigation.h"
#include "platform/scene.h"

class PlayerJoyStickController;

class NavMeshPlayer : public engine::Component {
 public:
  static constexpr int Capacity = 100;  // money stack size
  static constexpr int ChipCapacity = 60;
  // Where an agent joins, from the player's position.
  static inline const engine::Vec3 JoinOffset{2.0f, 0.0f, 2.0f};

  engine::CompRef<engine::NavMeshAgent> Agent;          // walks it; the one on its own object if unset
  engine::ObjectRef SpawnPoint;                         // anchor of the money stack
  engine::ObjectRef ChipPoint;                          // anchor of the chip stack
  std::vector<engine::ObjectRef> NPCs;                  // alternative looks; one is shown
  std::vector<engine::ObjectRef> Alltarget;             // the follow points (the player's AIPath)
  engine::ObjectRef Target;                             // the follow point walked to
  std::vector<engine::ObjectRef> CollectedMoneyBundle;  // bottom first
  std::vector<engine::ObjectRef> CollectedChip;         // bottom first
  float speed = 0.0f;                                   // current walking speed
  engine::CompRef<PlayerJoyStickController> mPlayerJoyStickController;
  // Found among the children (the shown look's first); a handle, found again when it reads none
  // (the model swapped).
  engine::CompRef<engine::Animator> animator;

  void Awake() override;
  void Start() override;
  void Update() override;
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

  // Blends the walk and idle poses ("Blend").
  void PlayWalkIdel(float value);
  void EnableHandChip();
  void DisableHandChip();

  // Brings a hidden agent into play beside the player (its position + JoinOffset, on the walkable
  // floor). An agent already in play stays where it is.
  void JoinBeside(const engine::Object& player);
  // The walkable point nearest to the player's position + JoinOffset that is a short walk from the
  // player; the offset point itself when there is no mesh.
  engine::Vec3 JoinPoint(engine::Vec3 playerPosition);
  // The follow point nearest to this agent (the first listed among equals); none when none is left.
  engine::ObjectRef NearestTarget() const;

 private:
  bool warnedNoTargets_ = false;
};
