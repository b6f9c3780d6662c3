#pragma once
// A character that runs forward (+z) by itself and swerves left and right at random within a
// lane. No scene of the casino uses it.
#include "platform/animator.h"
#include "platform/scene.h"

class BotAnimation : public engine::Component {
 public:
  engine::CompRef<engine::Animator> animator;
  int BlendID = 0;

  void Awake() override;
  void AnimationIDs();
  // Tweens the animator's blend from `from` to `to` over `seconds` (ease-out sine); the tween
  // belongs to `owner`.
  void SetBlend(engine::Object& owner, float from, float to, float seconds);
};

class BotController : public engine::Component {
 public:
  static constexpr int MAX_ATTEMPT_FORWARD = 2;
  static constexpr float SwerveSeconds = 0.125f;

  bool isTouch = true;
  float Speed = 4.0f;
  float Clamp = 3.0f;
  float LefRightSpeed = 2.5f;
  float desicionTime = 2.0f;
  float blendSmoothValue = 0.125f;
  int forwardAttempt = 0;
  float horizontalAxis = 0.0f;
  engine::CompRef<BotAnimation> botAnimation;
  engine::ObjectRef smoothMovement;  // owns the bot's tweens

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void SwerveRight();
  void SwerveLeft();
  void GoStraight();

 private:
  void Decide();
  void Swerve(float axis, float blend);
  float heading_ = 0.0f;  // the axis the running tween heads for
};
