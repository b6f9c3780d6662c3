/*
 * Moves the object along directionMain each frame, passing the new position through LevelBounds
 * before it is applied, and turns rotatingObject toward the same direction. A zero direction or
 * HaltControls stops both.
 */
#include "player/unreferenced/player_controls.h"

#include <algorithm>

#include "platform/world.h"
#include "ui/level_bounds.h"

using engine::Vec3;

void PlayerControls::Update() {
  if (directionMain == Vec3(0.0f) || HaltControls) return;
  const engine::Time& t = world().time();
  Vec3 next = gameObject().position() + directionMain * speedPlayer * t.deltaTime;
  if (LevelBounds* b = boundLevel.get()) next = b->GivePosition(next);
  gameObject().SetPosition(next);
  if (timerMain > 0.05f) {
    if (engine::Object* r = rotatingObject.get()) {
      engine::Quat look = engine::LookRotation(directionMain, Vec3(0, 1, 0));
      // The share turned is capped at 1: a smoothed frame of 0.02 s turns halfway, and 0.04 s or
      // longer turns fully.
      r->SetRotation(glm::slerp(r->rotation(), look, std::min(1.0f, t.smoothDeltaTime * 25.0f)));
    }
    timerMain = 0.0f;
  } else {
    timerMain += t.fixedDeltaTime;
  }
}
