#pragma once
// The player's main component: movement from the joystick and the two carried stacks.
#include <vector>

#include "platform/scene.h"
#include "state/shared_types.h"

namespace engine {
class CharacterController;
}
class CustomJoystick;
class PlayerAnimation;
class NavMeshPlayer;

class PlayerJoyStickController : public engine::Component {
 public:
  // ---- carried stacks ----
  engine::ObjectRef ChipsPoint;                         // anchor of the chip stack
  std::vector<engine::ObjectRef> CollectedItems;        // the chip stack, bottom first; at most 60
  engine::ObjectRef SpawnPoint;                         // anchor of the money stack
  std::vector<engine::ObjectRef> CollectedMoneyBundle;  // the money stack, bottom first; at most 100
  engine::ObjectRef SuitCase;                           // hidden while chips are carried
  std::vector<engine::ObjectRef> AIPath;                // follow points of the agents

  static constexpr int ChipCapacity = 60;
  static constexpr int MoneyCapacity = 100;
  static constexpr float ChipStep = 0.125f;         // height of one chip on the stack
  static constexpr float MoneyStep = 0.15f;         // height of one bundle on the stack
  static constexpr int MoneyColumn = 50;            // bundles per column on the back
  static constexpr float MoneyColumnGap = -0.425f;  // second column, behind the first

  // Local slots under the anchors, n counted from 0 at the bottom.
  static engine::Vec3 ChipSlot(int n);
  static engine::Vec3 MoneySlot(int n);

  // ---- movement ----
  float PlayerSpeed = 10.0f;  // world units per second at full deflection
  engine::CompRef<CustomJoystick> m_CustomJoystick;
  engine::CompRef<engine::CharacterController> m_CharacterController;
  engine::CompRef<PlayerAnimation> m_PlayerAnimation;
  float Magnitude = 0.0f;    // length of the last movement input
  bool isPlayerPlay = true;  // false while the player is paused

  // Below this input length the character stands.
  static constexpr float kDeadZone = 0.1f;

  // One movement step: walk and face along the stick.
  void TouchSection();
  void PlayerPause();
  void PlayerPlay();

  // ---- stack operations (the chip and money objects may be none) ----
  // A chip picked up from the floor; isadd credits one chip to the balance first.
  void AddChipItem(engine::Object* chips, bool isadd);
  // A chip from a table's pile: flown onto the stack (isTween) or placed at once.
  void AddMachineChip(engine::Object* chips, bool isTween, bool isadd);
  // Takes the top chip (agents first) and flies it to target (none: destroyed at once);
  // isDeduct takes one chip off the balance first.
  void RemoveChips(engine::Object* target, bool isDeduct);
  // A bundle onto the money stack, or to the agents when the stack is full.
  void AddMoneyBundle(engine::Object* moneyBundle);
  // Brings the money stack at most one bundle closer to the balance; runs every frame.
  void RefreshMoneyBundle();

  // Chips on the player's own stack and on the agents (what RemoveChips can still send).
  int VisibleChips() const;
  // Bundles on the player's back and on the agents.
  int VisibleMoneyBundles() const;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnGameTrigger(MiniGameType type);
  // The agents of GameManager that exist (at most three, in list order).
  std::vector<NavMeshPlayer*> Agents() const;
  void ChipToAgent(engine::Object* chip, engine::Vec3 scale);
  void MoneyToAgent(engine::Object* bundle);
  void PlaceBundle(engine::Object* bundle);
  void LandChip(engine::ObjectRef chip);
  void ClearChipStack();
  void ShowSuitCase(bool shown);
};
