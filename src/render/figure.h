#pragma once
// Characters as capsule figures: legs, body, arms and a round head, posed by a few numbers so
// walking, carrying and cheering read at phone size without skinned meshes.
#include <glm/glm.hpp>

#include "render/renderer.h"

namespace render {

struct FigurePose {
  float walkPhase = 0;  // radians; one step per half turn
  float walk = 0;       // 0 standing .. 1 full stride
  bool holding = false; // arms forward, carrying a stack
  float cheer = 0;      // 0..1 arms up
  float sit = 0;        // 0..1 seated (legs forward)
  float drink = 0;      // 0..1 the right hand lifts a glass to the mouth
};

struct FigureLook {
  glm::vec4 body{0.2f, 0.4f, 0.9f, 1};
  glm::vec4 legs{0.15f, 0.15f, 0.25f, 1};
  glm::vec4 skin{0.96f, 0.78f, 0.62f, 1};
  glm::vec4 hair{0.25f, 0.15f, 0.08f, 1};
  float height = 1.8f;
  float alpha = 1.0f;
};

// root: the figure's feet, facing its +z. Draws 8 parts (9 with a glass) and a shadow.
void DrawFigure(Renderer& r, const glm::mat4& root, const FigureLook& look, const FigurePose& pose,
                bool shadow = true);
// Where a carried stack sits (in front of the chest) in the figure's local space.
glm::vec3 FigureCarryPoint(const FigureLook& look);

}  // namespace render
