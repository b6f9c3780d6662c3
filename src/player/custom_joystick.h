#pragma once
// The floating on-screen joystick: the ring shows up where the finger goes down, the knob follows
// the finger within the ring, and the input is the finger's offset in ring radii (length at most
// 1). Keys and a gamepad stick feed the same input while no finger holds the stick.
#include "platform/math.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "state/shared_types.h"

class CustomJoystick : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IInitializePotentialDragHandler,
                       public engine::IDragHandler,
                       public engine::IPointerUpHandler {
 public:
  float handleLimit = 1.0f;  // how far the knob travels, as a fraction of the ring's radius
  ::JoyStickDirection JoyStickDirection = ::JoyStickDirection::Both;
  engine::CompRef<engine::RectTransform> background;  // the ring; shown from finger down to finger up
  engine::CompRef<engine::RectTransform> handle;      // the knob, placed by its anchored position
  engine::Vec2 input{0.0f};
  engine::Vec2 startPosition{0.0f};

  float horizontal() const { return input.x; }
  float vertical() const { return input.y; }
  // Whether a finger holds the stick now.
  bool held() const { return fingerDown_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnInitializePotentialDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

 private:
  void FingerUp();
  void ReadStick();
  engine::Vec2 Filter(engine::Vec2 v) const;

  bool fingerDown_ = false;
  int fingerId_ = 0;
  bool stickDriven_ = false;
};
