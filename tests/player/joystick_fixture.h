#pragma once
// A portrait screen with the floating joystick over its lower part, as the casino builds it.
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "player/custom_joystick.h"

struct JoystickRig {
  engine::Canvas* canvas = nullptr;
  CustomJoystick* joystick = nullptr;
  engine::RectTransform* ring = nullptr;
  engine::RectTransform* knob = nullptr;
  engine::Button* button = nullptr;  // a button at the top centre

  // Call inside a load. ringSize is in canvas units (1080x1920 reference).
  void Build(engine::World& w, float ringSize = 300.0f) {
    using namespace engine;
    canvas = &MakeCanvas(w, "Canvas");
    RectTransform& area = MakeRect(canvas->gameObject(), "Joystick", Vec2(0), Vec2(0));
    area.Stretch();
    area.gameObject().AddComponent<Image>().color = Color(0, 0, 0, 0);
    ring = &MakeRect(area.gameObject(), "Ring", Vec2(0), Vec2(ringSize));
    ring->gameObject().AddComponent<Image>().sprite = "ring";
    knob = &MakeRect(ring->gameObject(), "Knob", Vec2(0), Vec2(ringSize / 3));
    knob->gameObject().AddComponent<Image>().sprite = "knob";
    joystick = &area.gameObject().AddComponent<CustomJoystick>();
    joystick->background = ring;
    joystick->handle = knob;
    RectTransform& b = MakeRect(canvas->gameObject(), "Settings", Vec2(0, -100), Vec2(200, 200));
    b.anchorMin = b.anchorMax = Vec2(0.5f, 1.0f);
    b.gameObject().AddComponent<Image>();
    button = &b.gameObject().AddComponent<Button>();
  }
};
