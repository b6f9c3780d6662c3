/*
 * Runs a character forward along z while random decisions, 0.4 to 1.75 s apart, send it left,
 * straight on or right. A decision does not move the bot itself: it tweens horizontalAxis, which
 * Update turns into sideways motion, and asks BotAnimation for a matching blend. Both tweens
 * belong to the helper object made in Awake, so without that object no turn starts.
 */
#include "characters/unreferenced/bot_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/tween.h"
#include "platform/world.h"

void BotAnimation::Awake() {
  animator = engine::FindAnimator(gameObject());
  // Without the identifier the blend would go to a parameter no figure reads.
  AnimationIDs();
}

void BotAnimation::AnimationIDs() {
  BlendID = engine::Animator::StringToHash("Blend");
}

void BotAnimation::SetBlend(engine::Object& owner, float from, float to, float seconds) {
  // The tween belongs to another object and may outlast this component, so it holds a checked
  // reference instead of a bare pointer.
  engine::CompRef<BotAnimation> self(this);
  world()
      .tweens()
      .Value(owner, from, to, seconds,
             [self](float v) {
               if (BotAnimation* b = self.get())
                 if (engine::Animator* a = b->animator.get()) a->SetFloat(b->BlendID, v);
             })
      .SetEase(engine::Ease::OutSine);
}

void BotController::Awake() {
  botAnimation = gameObject().GetComponent<BotAnimation>();
  smoothMovement = &world().CreateObject("smoothMovement");
}

void BotController::OnDestroy() {
  // The tweens go with their owner, so none outlives the bot.
  if (engine::Object* o = smoothMovement.get()) world().Destroy(o);
}

void BotController::Update() {
  if (!isTouch) return;
  const float dt = world().time().deltaTime;
  if (desicionTime > 0.0f)
    desicionTime -= dt;
  else
    Decide();
  engine::Object& self = gameObject();
  engine::Vec3 p = self.position();
  float x = p.x + horizontalAxis * LefRightSpeed * dt;
  // Tests x before it is clamped: with Clamp at 3 the bot is told to straighten from 2.95 on
  // either side.
  if (std::fabs(x) >= Clamp - 0.05f) GoStraight();
  self.SetPosition({std::clamp(x, -Clamp, Clamp), p.y, p.z + Speed * dt});
}

void BotController::Decide() {
  engine::Random& r = world().random();
  desicionTime = r.Range(0.4f, 1.75f);
  LefRightSpeed = r.Range(0.25f, 1.5f);
  int a = r.Range(0, 3);
  // Straight picks add up even with swerves between them. After the third the count is 3, above
  // the limit of 2, so the next decision swaps its draw for 2 or 0, a swerve to one side.
  if (forwardAttempt > MAX_ATTEMPT_FORWARD) {
    forwardAttempt = 0;
    a = r.Range(0, 2) == 1 ? 2 : 0;
  }
  if (a == 2) {
    SwerveRight();
  } else if (a == 1) {
    GoStraight();
    ++forwardAttempt;
  } else {
    SwerveLeft();
  }
}

void BotController::SwerveRight() {
  Swerve(1.0f, 1.0f);
}
void BotController::SwerveLeft() {
  Swerve(-1.0f, 0.0f);
}
void BotController::GoStraight() {
  Swerve(0.0f, 0.5f);
}

void BotController::Swerve(float axis, float blend) {
  engine::Object* owner = smoothMovement.get();
  if (!owner) return;
  engine::Tweens& tw = world().tweens();
  // Held against the lane's edge the bot asks for "straight" every frame: a turn already under
  // way toward the same heading is left to finish.
  if (tw.HasTweens(owner) && heading_ == axis) return;
  // Clears the axis tween and the blend tween together, as both have this owner. The new axis
  // tween starts from the current value, so the sideways speed does not jump.
  tw.KillAll(owner);
  heading_ = axis;
  engine::CompRef<BotController> self(this);
  tw.Value(*owner, horizontalAxis, axis, SwerveSeconds, [self](float v) {
      if (BotController* b = self.get()) b->horizontalAxis = v;
    }).SetEase(engine::Ease::OutSine);
  if (BotAnimation* anim = botAnimation.get())
    anim->SetBlend(*owner, horizontalAxis, blend, blendSmoothValue);
}
