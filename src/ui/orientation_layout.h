#pragma once
// A widget placed one way on a portrait screen and another on a landscape one: the rectangle as
// the scene lays it out is the portrait place; on a screen wider than tall the landscape place
// (anchors, position, size) is used instead, and it changes back when the window turns again.
// The tutorial's banner sits under the star pill in portrait and in the top bar's empty left
// part in landscape, where the shallow view's tables would be under it.
#include "platform/math.h"
#include "platform/scene.h"

class OrientationLayout : public engine::Component {
 public:
  engine::Vec2 LandscapeAnchorMin{0.5f}, LandscapeAnchorMax{0.5f};
  engine::Vec2 LandscapePosition{0.0f};
  engine::Vec2 LandscapeSize{100.0f};

  bool landscape() const { return landscape_; }

  void Awake() override;
  void OnEnable() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  void Apply();
  engine::Vec2 portraitMin_{0.5f}, portraitMax_{0.5f}, portraitPosition_{0.0f}, portraitSize_{100.0f};
  bool landscape_ = false;
};
