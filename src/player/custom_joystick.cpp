#include "player/custom_joystick.h"

#include "platform/input.h"
#include "platform/world.h"
#include "ui/screens.h"

using engine::Vec2;

void CustomJoystick::Awake() {
  if (auto* bg = background.get()) bg->gameObject().SetActive(false);
}

void CustomJoystick::OnEnable() {
  engine::Input::Of(world()).onDelivered.Subscribe(this, "CustomJoystick", [this] { ReadStick(); });
}

void CustomJoystick::OnDisable() {
  engine::Input::Of(world()).onDelivered.UnsubscribeAll(this);
  // Hidden mid-drag, the stick would never hear its finger go up and would keep steering once
  // shown again: let go now.
  if (fingerDown_) FingerUp();
  if (stickDriven_) {
    input = Vec2(0.0f);
    stickDriven_ = false;
  }
}

Vec2 CustomJoystick::Filter(Vec2 v) const {
  if (JoyStickDirection == ::JoyStickDirection::Horizontal) v.y = 0.0f;
  if (JoyStickDirection == ::JoyStickDirection::Vertical) v.x = 0.0f;
  return v;
}

void CustomJoystick::OnPointerDown(engine::PointerEventData& e) {
  // One finger steers; a second one landing on the stick area is ignored.
  if (fingerDown_ && e.pointerId != fingerId_) return;
  fingerDown_ = true;
  fingerId_ = e.pointerId;
  stickDriven_ = false;
  startPosition = e.position;
  if (auto* bg = background.get()) {
    bg->gameObject().SetActive(true);
    bg->SetScreenPosition(e.position);
  }
  if (auto* h = handle.get()) h->anchoredPosition = Vec2(0.0f);
  input = Vec2(0.0f);
}

void CustomJoystick::OnInitializePotentialDrag(engine::PointerEventData& e) {
  // The stick follows the finger from the first pixel.
  e.useDragThreshold = false;
}

void CustomJoystick::OnDrag(engine::PointerEventData& e) {
  if (!fingerDown_ || e.pointerId != fingerId_) return;
  auto* bg = background.get();
  if (!bg) return;
  // The ring's radius in screen pixels, the same pixels the finger moves in.
  float r = bg->ScreenRect().width() * 0.5f;
  if (r <= 0.0f) return;
  Vec2 d = e.position - startPosition;
  float len = glm::length(d);
  input = len > r ? d / len : d / r;
  input = Filter(input);
  // The knob is a child of the ring: its anchored position is in the ring's own units.
  float rLocal = bg->rect().width() * 0.5f;
  if (auto* h = handle.get()) h->anchoredPosition = handleLimit * input * rLocal;
}

void CustomJoystick::OnPointerUp(engine::PointerEventData& e) {
  if (!fingerDown_ || e.pointerId != fingerId_) return;
  FingerUp();
}

void CustomJoystick::FingerUp() {
  fingerDown_ = false;
  if (auto* bg = background.get()) bg->gameObject().SetActive(false);
  input = Vec2(0.0f);
  if (auto* h = handle.get()) h->anchoredPosition = Vec2(0.0f);
}

void CustomJoystick::ReadStick() {
  if (fingerDown_) return;
  Vec2 s = engine::Input::Of(world()).stick();
  if (ScreenManager::SteeringHeld(world())) s = Vec2(0.0f);
  // Only touch the input while keys or the pad are in use, so letting go of them reads as a
  // finger up and nothing else is overwritten.
  if (s == Vec2(0.0f) && !stickDriven_) return;
  input = Filter(s);
  stickDriven_ = s != Vec2(0.0f);
}
