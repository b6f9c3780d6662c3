/*
 * Turns pointer drags into a unit direction on the ground plane and raises events as a drag
 * begins, moves and ends. OnDrag only stores the direction; PlayerControls receives it when
 * Dragging is called, and SetMovingStatus(false) clears both copies unless controls are halted.
 */
#include "platform/world.h"
#include "player/unreferenced/player_controls.h"

using engine::Vec2;
using engine::Vec3;

void DragController::OnEnable() {
  eventSys = &engine::EventSystem::Of(world());
  // Dense screens need a longer drag before it counts as one.
  eventSys->ScaleDragThresholdForDpi();
}

void DragController::OnBeginDrag(engine::PointerEventData& e) {
  lastPosition = e.position;
  dragStart.Raise(Vec3(e.position, 0.0f));
}

void DragController::OnDrag(engine::PointerEventData& e) {
  Vec2 d = e.position - lastPosition;
  // Normalizing a zero-length vector would give NaN, so a finger still at the reference point
  // yields no direction.
  Vec2 n = glm::length(d) > 1e-5f ? glm::normalize(d) : Vec2(0.0f);
  directionTouch = Vec3(n.x, 0.0f, n.y);
  // Counts one fixed step per drag event, not elapsed time: at a step of 0.02 the reference point
  // catches up with the finger after about 36 events.
  timer += world().time().fixedDeltaTime;
  if (timer > 0.7f) {
    timer = 0.0f;
    lastPosition = e.position;
  }
  mainDrag.Raise(Vec3(n.x, n.y, 0.0f));
}

void DragController::OnEndDrag(engine::PointerEventData& e) {
  dragEnd.Raise(Vec3(e.position, 0.0f));
}

void DragController::Dragging() {
  PlayerControls* p = player.get();
  if (!p || p->HaltControls) return;
  p->directionMain = directionTouch;
}

void DragController::SetMovingStatus(bool status) {
  PlayerControls* p = player.get();
  if (!p || p->HaltControls) return;
  if (!status) {
    directionTouch = Vec3(0.0f);
    p->directionMain = Vec3(0.0f);
  }
}
