#pragma once
// Drag steering inside a bounded area: PlayerControls walks its object along a direction that
// DragController takes from a finger's drags. Nothing in the game's own flow uses them.
#include "platform/events.h"
#include "platform/math.h"
#include "platform/scene.h"
#include "platform/ui.h"

class LevelBounds;

class PlayerControls : public engine::Component {
 public:
  engine::CompRef<LevelBounds> boundLevel;
  engine::ObjectRef rotatingObject;
  engine::Vec3 directionMain{0.0f};
  float speedPlayer = 0.0f;
  float timerMain = 0.0f;
  bool HaltControls = false;
  bool cantMovePlayer() const { return HaltControls; }

  void Update() override;
};

class DragController : public engine::Component,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler {
 public:
  engine::EventSystem* eventSys = nullptr;
  engine::Vec2 lastPosition{0.0f};
  engine::Event<engine::Vec3> dragStart;
  engine::Event<engine::Vec3> dragEnd;
  engine::Event<engine::Vec3> mainDrag;
  engine::CompRef<PlayerControls> player;
  engine::Vec3 directionTouch{0.0f};
  float timer = 0.0f;

  void OnEnable() override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  // Hands the last drag direction to the player.
  void Dragging();
  void SetMovingStatus(bool status);
};
