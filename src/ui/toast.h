#pragma once
// A short message in the middle of the screen that fades in, stays a moment and fades out
// ("A helper joins to carry the rest"). One per scene, reached through Instance; a new message
// replaces the shown one and starts its time again.
#include <string>

#include "platform/scene.h"

namespace engine {
class Text;
class CanvasGroup;
}  // namespace engine

class Toast : public engine::Component {
 public:
  static Toast* Instance;
  static constexpr const char* kHelperJoined = "A helper joins to carry the rest";

  engine::CompRef<engine::Text> Label;
  engine::CompRef<engine::CanvasGroup> Group;  // faded in and out
  float Seconds = 2.0f;                        // shown at full strength
  static constexpr float kFade = 0.25f;

  void Show(const std::string& text);
  void Awake() override;
  void OnDestroy() override;
};
