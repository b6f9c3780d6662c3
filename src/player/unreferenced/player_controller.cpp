/*
 * Runs the object forward each frame while swipes steer it sideways. Update compares the pointer
 * with the start of the swipe and calls MoveRight, MoveLeft or LookForward; these go through
 * Steer, which eases horizontalAxis and the animation blend over time. Update then reads
 * horizontalAxis to move the object, so a turn builds up instead of snapping.
 */
#include "player/unreferenced/player_controller.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "player/player_animation.h"

using engine::Vec2;
using engine::Vec3;

void PlayerController::Awake() {
  m_PlayerAnimation = gameObject().GetComponentInChildren<PlayerAnimation>(true);
  smoothMovement = world().CreateObject("smoothMovement");
}

void PlayerController::OnDestroy() {
  if (engine::Object* o = smoothMovement.get()) world().Destroy(o);
}

void PlayerController::Update() {
  // Clearing isTouch halts the forward run as well as the steering.
  if (!isTouch) return;
  const engine::Input& in = engine::Input::Of(world());
  if (in.GetPointerDown()) startPosition = endPosition = in.pointerPosition();
  if (in.GetPointer()) {
    endPosition = in.pointerPosition();
    if (glm::distance(startPosition, endPosition) > Magnitude) {
      if (startPosition.x < endPosition.x)
        MoveRight();
      else if (endPosition.x < startPosition.x)
        MoveLeft();
      // The next swipe is measured from here, so a finger that stays down can reverse direction
      // without being lifted.
      startPosition = endPosition;
    }
  }
  if (in.GetPointerUp()) {
    startPosition = endPosition;
    LookForward();
  }
  float dt = world().time().deltaTime;
  Vec3 p = gameObject().position();
  // At full axis, speed 2.5 and a frame of 0.02 s the slide is 0.05; the clamp then keeps x within
  // the track.
  p.x = std::clamp(p.x + horizontalAxis * LefRightSpeed * dt, -Clamp, Clamp);
  p.z += Speed * dt;
  gameObject().SetPosition(p);
}

void PlayerController::MoveRight() {
  Steer(1.0f, 1.0f);
}
void PlayerController::MoveLeft() {
  Steer(-1.0f, 0.0f);
}
// The axis runs from -1 to 1, but the blend from 0 (left) to 1 (right), so straight ahead is 0 for
// one and 0.5 for the other.
void PlayerController::LookForward() {
  Steer(0.0f, 0.5f);
}

void PlayerController::Steer(float axis, float blend) {
  engine::Object* owner = smoothMovement.get();
  if (!owner) return;
  // The tween callbacks resolve a reference at each step, so one that fires after its component is
  // gone writes nothing.
  engine::CompRef<PlayerController> self(this);
  world()
      .tweens()
      .Value(*owner, horizontalAxis, axis, 0.125f,
             [self](float v) {
               if (auto* c = self.get()) c->horizontalAxis = v;
             })
      .SetEase(engine::Ease::OutSine);
  if (m_PlayerAnimation) {
    engine::CompRef<PlayerAnimation> anim = m_PlayerAnimation;
    world()
        .tweens()
        .Value(*owner, horizontalAxis, blend, blendSmoothValue,
               [anim](float v) {
                 if (auto* a = anim.get()) a->SetBlendTreeValue(v);
               })
        .SetEase(engine::Ease::OutSine);
  }
}
