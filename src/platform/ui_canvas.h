#pragma once
// The canvas walk: which canvases are drawn in what order, and each canvas's shown graphics with
// where they are drawn. The renderer draws from it, the event system hit-tests with it.
#include <functional>
#include <vector>

#include "platform/ui_layout.h"
#include "platform/ui_widgets.h"

namespace engine {

// Screen-space and world-space canvases in draw order (world first, then by sortingOrder, then
// creation order), active ones only.
std::vector<Canvas*> CanvasesInDrawOrder(World& w);
// Where a graphic is drawn this frame, for the renderer.
struct WidgetLayout {
  Rect rect;           // own local rect (origin at the pivot)
  Affine2 toCanvas;    // local space into canvas space (screen pixels for a screen-space canvas)
  Rect screenRect;     // the rect in canvas space; rotation is not part of the layout
  float alpha = 1.0f;  // colour alpha times the panel groups above
};
// Visits the canvas's shown graphics in draw order with their layout, computed once per widget
// on the way down (cheaper than asking each RectTransform).
void VisitCanvasLayout(Canvas& c, const std::function<void(Graphic&, const WidgetLayout&)>& fn);
// Visits the canvas's shown graphics in draw order (parents before children, siblings in order)
// with their effective alpha (colour alpha times panel groups).
void VisitCanvas(Canvas& c, const std::function<void(Graphic&, float alpha)>& fn);

}  // namespace engine
