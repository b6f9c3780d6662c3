#pragma once
// Draws what the world holds, from the drawn camera: every shown object's look (meshes with
// their materials and blob shadows, capsule figures, effect particles), then the world-space
// and screen-space canvases in their draw order.
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "render/renderer.h"
#include "render/ui_draw.h"

namespace engine {
class World;
class Canvas;
}  // namespace engine

namespace app {

// The developer's breakdown of one frame: per family of looks (objects named alike), how many
// were drawn, their triangles, and the meshes and textures they asked for.
struct LookFamily {
  int looks = 0;
  int triangles = 0;
  std::map<std::string, int> batches;  // "mesh | texture" -> looks
};

struct SceneDrawOptions {
  bool showTriggers = false;
  std::map<std::string, LookFamily>* breakdown = nullptr;
};

class SceneDrawer {
 public:
  void Draw(engine::World& world, render::Renderer& r, render::UiDrawer& ui, glm::ivec2 screen,
            const SceneDrawOptions& options);
  // The textures the shown looks and images name, for making them ahead of the first frame.
  static std::vector<std::string> TextureNames(engine::World& world);
  // The camera used for the last frame (what a screenshot shows).
  const render::Camera& camera() const { return camera_; }

 private:
  void DrawLooks(engine::World& world, render::Renderer& r, std::map<std::string, LookFamily>* breakdown);
  void DrawCanvas(engine::Canvas& canvas, render::Renderer& r, render::UiDrawer& ui, glm::ivec2 screen,
                  glm::vec2 screenScale);

  render::Camera camera_;
  glm::mat4 viewProj_{1.0f};
};

}  // namespace app
