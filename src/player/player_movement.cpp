// The movement half of the player's main component.
#include <cmath>

#include "platform/math.h"
// the character mover joins when physics lands
#include "player/custom_joystick.h"
#include "player/player_animation.h"
#include "player/player_joystick_controller.h"
#include "ui/camera_handler.h"

using engine::Vec3;

void PlayerJoyStickController::TouchSection() {
  CustomJoystick* stick = m_CustomJoystick.get();
  float horizontal = stick ? stick->horizontal() : 0.0f;
  float vertical = stick ? stick->vertical() : 0.0f;
  // Stick up walks along +x, stick right along -z (the camera looks along +x).
  Vec3 d(vertical, 0.0f, -horizontal);
  Magnitude = glm::length(d);
  void* mover = nullptr;
  if (Magnitude >= kDeadZone) {
    float angle = std::atan2(d.x, d.z) * 57.29578f;
    gameObject().SetEulerAngles(Vec3(0.0f, angle, 0.0f));
    // Not normalised: a half-deflected stick walks at half speed.
    (void)mover;
  } else if (mover) {  // stands
    (void)mover;
  }
  if (auto* anim = m_PlayerAnimation.get()) anim->PlayRunAnimation(Magnitude);
}

void PlayerJoyStickController::PlayerPause() {
  isPlayerPlay = false;
  if (auto* anim = m_PlayerAnimation.get()) anim->PlayRunAnimation(0.0f);
}

void PlayerJoyStickController::PlayerPlay() {
  isPlayerPlay = true;
  if (CameraHandler::Instance) CameraHandler::Instance->ActivePlayerCam();
}

void PlayerJoyStickController::Update() {
  if (isPlayerPlay) TouchSection();
}
