#pragma once
// The renderer's own test picture: a corner of the casino drawn straight through the renderer
// (floor, tables, hundreds of chips, figures, effects, labels), used by --render-demo to check
// and measure drawing without any game content.
#include <glm/glm.hpp>

#include "render/renderer.h"
#include "render/ui_draw.h"

namespace render {

void DrawDemoScene(Renderer& r, UiDrawer& ui, double time, glm::ivec2 screen);

}  // namespace render
