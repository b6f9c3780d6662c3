// PlayerJoyStickController: its movement; resuming it is in player_pause.cpp, its carried stacks in
// player_stacks.cpp.
#include "player/player_joystick_controller.h"

#include <cmath>

#include "platform/math.h"
#include "platform/physics.h"
#include "player/custom_joystick.h"
#include "player/player_animation.h"

using engine::Vec3;

void PlayerJoyStickController::TouchSection() {
  CustomJoystick* stick = m_CustomJoystick.get();
  float horizontal = stick ? stick->horizontal() : 0.0f;
  float vertical = stick ? stick->vertical() : 0.0f;
  // Stick up walks along +x, stick right along -z (the camera looks along +x).
  Vec3 d(vertical, 0.0f, -horizontal);
  Magnitude = glm::length(d);
  engine::CharacterController* mover = m_CharacterController.get();
  if (Magnitude >= kDeadZone) {
    float angle = std::atan2(d.x, d.z) * 57.29578f;
    gameObject().SetEulerAngles(Vec3(0.0f, angle, 0.0f));
    // Not normalised: a half-deflected stick walks at half speed.
    if (mover) mover->SimpleMove(PlayerSpeed * d);
  } else if (mover) {
    mover->SimpleMove(Vec3(0.0f));  // stands, still under gravity
  }
  if (auto* anim = m_PlayerAnimation.get()) anim->PlayRunAnimation(Magnitude);
}

void PlayerJoyStickController::PlayerPause() {
  isPlayerPlay = false;
  if (auto* anim = m_PlayerAnimation.get()) anim->PlayRunAnimation(0.0f);
}

void PlayerJoyStickController::Update() {
  if (isPlayerPlay) TouchSection();
  // Paused or not, the money stack follows the balance.
  RefreshMoneyBundle();
}
