#pragma once
// An auto-run controller with swipe steering: runs forward along +z and slides sideways between
// -Clamp and Clamp as swipes steer it. Nothing in the game's own flow uses it.
#include "platform/math.h"
#include "platform/scene.h"

class PlayerAnimation;

class PlayerController : public engine::Component {
 public:
  float Clamp = 3.0f;
  bool isTouch = true;
  float Magnitude = 25.0f;  // swipe threshold in pixels
  float Speed = 4.0f;
  float LefRightSpeed = 2.5f;
  float blendSmoothValue = 0.125f;
  float horizontalAxis = 0.0f;
  engine::Vec2 startPosition{0.0f};
  engine::Vec2 endPosition{0.0f};
  engine::CompRef<PlayerAnimation> m_PlayerAnimation;
  engine::ObjectRef smoothMovement;  // owns the steering tweens

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void Stop() { isTouch = false; }
  void MoveRight();
  void MoveLeft();
  void LookForward();

 private:
  void Steer(float axis, float blend);
};
