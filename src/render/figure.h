#pragma once
// Characters as capsule figures: legs with shoes, body, arms with hands, a round head with a face
// and one of a few hair styles, posed by a few numbers so walking, carrying and cheering read at
// phone size without skinned meshes.
#include <glm/glm.hpp>
#include <vector>

#include "render/mesh_gen.h"
#include "render/renderer.h"

namespace render {

struct FigurePose {
  float walkPhase = 0;   // radians; one step per half turn
  float walk = 0;        // 0 standing .. 1 full stride
  bool holding = false;  // arms forward, carrying a stack
  float cheer = 0;       // 0..1 arms up
  float sit = 0;         // 0..1 seated (legs forward)
  float drink = 0;       // 0..1 the right hand lifts a glass to the mouth
};

enum class HairStyle { Short, Long, Bun, Curly, Ponytail, Bald };

struct FigureLook {
  glm::vec4 body{0.2f, 0.4f, 0.9f, 1};
  glm::vec4 legs{0.15f, 0.15f, 0.25f, 1};
  glm::vec4 skin{0.96f, 0.78f, 0.62f, 1};
  glm::vec4 hair{0.25f, 0.15f, 0.08f, 1};
  glm::vec4 shoes{0.12f, 0.08f, 0.06f, 1};
  HairStyle hairStyle = HairStyle::Short;
  float height = 1.8f;
  float alpha = 1.0f;
};

// One piece of a figure: a unit mesh of `shape` (capsules at `ratio`) placed by `model`.
struct FigurePart {
  MeshShape shape;
  float ratio;  // capsules: length over width
  bool low;     // fewer segments (limbs, small bits)
  glm::mat4 model;
  glm::vec4 color;
};

// The pieces of a figure whose feet stand at `root`, facing its +z (the left-handed world's
// forward). Walking and carrying keep the arms and hands within 0.22 of the height from the
// figure's axis to the side and ahead, so a character mover of that radius keeps them out of
// walls.
void FigureParts(const glm::mat4& root, const FigureLook& look, const FigurePose& pose,
                 std::vector<FigurePart>& out);
// The detail a piece is cut at for a figure standing `pixelsTall` on screen: below
// kFigureCoarseBelowPx the limbs and small bits go coarse and the head low; the round silhouette
// is then a few pixels either way.
constexpr float kFigureCoarseBelowPx = 200.0f;
// Below this the head goes coarse and the rest tiny (a figure at the play camera's distance).
constexpr float kFigureTinyBelowPx = 120.0f;
MeshDetail FigurePartDetail(const FigurePart& part, float pixelsTall);
// Draws the pieces (a handful of shared meshes, so crowds stay in a few instanced batches) and a
// shadow.
void DrawFigure(Renderer& r, const glm::mat4& root, const FigureLook& look, const FigurePose& pose,
                bool shadow = true);
// Where a carried stack sits (in front of the chest) in the figure's local space.
glm::vec3 FigureCarryPoint(const FigureLook& look);

}  // namespace render
