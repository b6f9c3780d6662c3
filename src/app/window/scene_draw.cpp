#include "app/window/scene_draw.h"

#include "platform/world.h"

namespace app {

void SceneDrawer::Draw(engine::World& world, render::Renderer& r, render::UiDrawer& ui, glm::ivec2 screen,
                       const SceneDrawOptions& options) {
  (void)world;
  (void)options;
  render::Camera cam;
  r.SetCamera(cam);
  r.Flush();
  ui.Begin(screen);
  ui.End();
}

}  // namespace app
