#pragma once
// The layout of widgets: rectangles placed against their parents by anchors, pivots and sizes,
// and the canvases at their roots that map them onto the screen (or into the scene).
//
// Units: a screen-space canvas lays out in reference units (1080x1920 portrait by default) that
// are scaled to the screen; ScreenRect() is in screen pixels, bottom-left origin, y up (input.h).
// A world-space canvas stands in the 3D scene: its units are its object's local units, so an
// object scale of 0.01 makes 100 canvas units one metre; WorldCorners() gives the corners.
#include <array>
#include <string>

#include "platform/input.h"
#include "platform/math.h"
#include "platform/scene.h"

namespace engine {

struct Rect {
  Vec2 min{0.0f};
  Vec2 max{0.0f};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// p' = offset + scale * p: a rectangle's local space (origin at its pivot) into its canvas space.
struct Affine2 {
  Vec2 scale{1.0f};
  Vec2 offset{0.0f};
  Vec2 Apply(Vec2 p) const { return offset + scale * p; }
  Vec2 Inverse(Vec2 p) const;
};

class Canvas;

// The layout rectangle of a widget. Its rect is placed against the parent's rect by the anchors
// (fractions of the parent), offset by anchoredPosition from the anchor reference point to the
// pivot, and sized by sizeDelta plus the anchors' spread. The object's local scale (x, y) scales
// the rect about its pivot, so scale tweens work on widgets as on anything else.
class RectTransform : public Component {
 public:
  Vec2 anchoredPosition{0.0f};
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 sizeDelta{100.0f};

  // Size in own local units (before own scale).
  Vec2 size() const;
  // Own local rect (origin at the pivot).
  Rect rect() const;
  // From own local space into the root canvas's space (screen pixels for a screen-space canvas).
  Affine2 ToCanvasSpace() const;
  // The rect in screen pixels (screen-space canvases).
  Rect ScreenRect() const;
  // The rect's corners in the world (world-space canvases): bottom-left, top-left, top-right,
  // bottom-right. For a screen-space canvas they are screen pixels with z 0.
  std::array<Vec3, 4> WorldCorners() const;
  // The same as drawn by a camera turned by `camera`: a canvas that faces the camera stands in
  // the camera's own plane at its object's place and scale; any other as WorldCorners().
  std::array<Vec3, 4> WorldCorners(Quat camera) const;
  // The pivot in screen pixels; setting it moves anchoredPosition so the pivot lands there.
  Vec2 screenPosition() const;
  void SetScreenPosition(Vec2 px);
  // Stretch to fill the parent (anchors 0..1, no size delta).
  void Stretch();
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }

  // The root canvas this widget belongs to (nullptr when none is above it).
  Canvas* canvas() const;
  RectTransform* parentRect() const;
};

// A root of widgets. Screen-space canvases scale their reference resolution to the screen
// (mixing the width and height ratios by matchWidthOrHeight, as phone games do); world-space
// canvases keep their own rect and stand in the scene.
class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpace, WorldSpace };
  RenderMode renderMode = RenderMode::ScreenSpace;
  int sortingOrder = 0;  // higher draws on top and takes presses first
  Vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.5f;  // 0 width, 1 height
  bool scaleWithScreenSize = true;
  // Above 0 (canvas units): the size that must always be seen. Such a canvas lays out in the
  // screen's safe area (clear of its insets), and its scale shrinks below the reference scaling
  // until this size fits there, so a panel laid out for portrait shows whole in landscape.
  Vec2 fitSize{0.0f};
  // World space only: drawn turned as the camera that draws it (the player's or a table's), so a
  // price or a fill bar never shows edge-on; its object's own rotation is then not used.
  bool faceCamera = false;

  bool worldSpace() const { return renderMode == RenderMode::WorldSpace; }
  // Screen pixels per canvas unit (1 for world-space canvases).
  float scaleFactor() const;
  Screen& screen() const;
  // The canvas's own rect in canvas space (screen pixels for screen space, local units in world).
  Rect RootRect() const;

  // Enlists the canvas for drawing and presses (ui_canvas.cpp).
  void OnEnable() override;
  void OnDisable() override;
};

// ---- world to canvas ----

// A world point through a view-projection matrix into screen pixels (bottom-left origin);
// z is the clip depth and is negative behind the camera.
Vec3 WorldToScreenPoint(const Mat4& viewProjection, Vec3 world, Vec2 screenSize);
// A screen point into a rect's local space (origin at its pivot); false when the rect has no
// area.
bool ScreenPointToLocalPoint(const RectTransform& rect, Vec2 screenPx, Vec2* local);
// A world point into the anchoredPosition a child of parent (anchors at the centre) needs to sit
// over it on screen.
Vec2 WorldToCanvasPosition(const RectTransform& parent, const Mat4& viewProjection, Vec3 world);
// The same through the world's drawn camera (camera.h); false when there is none or the point is
// behind it.
bool WorldToCanvasPosition(const RectTransform& parent, Vec3 world, Vec2* anchoredPosition);
// A world point on the screen through the drawn camera (pixels; z the distance along the view);
// false when the world has no camera.
bool WorldToScreenPoint(World& w, Vec3 world, Vec3* screenPoint);

// ---- building widgets in code (tests, scene builder) ----

// A screen-space canvas object with its RectTransform.
Canvas& MakeCanvas(World& w, std::string name, Object* parent = nullptr);
// A child widget object with a RectTransform at the given anchored position and size.
RectTransform& MakeRect(Object& parent, std::string name, Vec2 anchoredPosition, Vec2 size);

}  // namespace engine
