// Resuming the player (its own file: the camera rig's and the physics' headers each name a
// Bounds of their own).
#include "player/player_joystick_controller.h"
#include "ui/camera_handler.h"

void PlayerJoyStickController::PlayerPlay() {
  isPlayerPlay = true;
  if (CameraHandler::Instance) CameraHandler::Instance->ActivePlayerCam();
}
