#pragma once
// Draws what the world holds: every shown object with a look, the effects, the figures and the
// UI widgets, from the live camera.
#include <glm/glm.hpp>

#include "render/renderer.h"
#include "render/ui_draw.h"

namespace engine {
class World;
}

namespace app {

struct SceneDrawOptions {
  bool showTriggers = false;
};

class SceneDrawer {
 public:
  void Draw(engine::World& world, render::Renderer& r, render::UiDrawer& ui, glm::ivec2 screen,
            const SceneDrawOptions& options);
};

}  // namespace app
