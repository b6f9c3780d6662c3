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

class PlayerJoyStickController : public engine::Component {
 public:
  // ---- carried stacks ----
  engine::ObjectRef ChipsPoint;                         // anchor of the chip stack
  std::vector<engine::ObjectRef> CollectedItems;        // the chip stack, bottom first; at most 60
  engine::ObjectRef SpawnPoint;                         // anchor of the money stack
  std::vector<engine::ObjectRef> CollectedMoneyBundle;  // the money stack, bottom first; at most 100
  engine::ObjectRef SuitCase;                           // hidden while chips are carried
  std::vector<engine::ObjectRef> AIPath;                // follow points of the agents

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

  // A chip from a table's pile: flown onto the stack (isTween) or placed at once.
  void AddMachineChip(engine::Object* chips, bool isTween, bool isadd);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnGameTrigger(MiniGameType type);
};
