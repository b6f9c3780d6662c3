/*
 * Computes where rectangles sit in their canvas and converts points between world, screen and
 * local space. Positions are not cached: a query such as size() or ToCanvasSpace() climbs to the
 * root canvas and comes back down through PlaceRoot and PlaceChild, so a changed anchor or scale
 * shows in the next call. The canvas walk uses the same two functions, which keeps drawn and
 * queried positions equal. World points go to screen pixels first, then through the inverse map
 * into a rectangle.
 */
#include "platform/ui_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/camera.h"
#include "platform/ui_placement.h"
#include "platform/world.h"

namespace engine {

// ---- geometry ----

Vec2 Affine2::Inverse(Vec2 p) const {
  // A widget scaled to 0 would otherwise cause a division by zero; the result is then huge but not
  // infinite for ordinary coordinates.
  Vec2 s = scale;
  if (s.x == 0.0f) s.x = 1e-12f;
  if (s.y == 0.0f) s.y = 1e-12f;
  return (p - offset) / s;
}

Canvas* RectTransform::canvas() const {
  return RootCanvasOf(gameObject());
}

RectTransform* RectTransform::parentRect() const {
  if (IsRootCanvasObject(gameObject())) return nullptr;
  Object* p = gameObject().parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

// On screen only the pivot of the root's RectTransform matters, as the size comes from the screen.
// A 540x960 screen with the default reference has f = 0.5, so the canvas is 1080x1920 units and a
// centred pivot maps to pixel (270, 480). A world canvas takes its size from sizeDelta and keeps
// the identity map.
Placement PlaceRoot(const Canvas& canvas, const RectTransform* rt) {
  Placement p;
  p.pivot = rt ? rt->pivot : Vec2(0.5f);
  if (canvas.worldSpace()) {
    p.size = rt ? rt->sizeDelta : Vec2(0.0f);
  } else {
    float f = canvas.scaleFactor();
    const Screen& s = canvas.screen();
    // A fitted canvas lays out in the safe area alone; others cover the whole screen.
    bool fitted = canvas.fitSize.x > 0.0f || canvas.fitSize.y > 0.0f;
    Vec2 size = fitted ? s.safeSize() : s.size();
    Vec2 origin = fitted ? s.safeMin() : Vec2(0.0f);
    p.size = size / f;
    p.map = Affine2{Vec2(f), origin + p.pivot * size};
  }
  return p;
}

namespace {

// Lays a rectangle out from its root canvas down, in one walk up its parents.
Placement Place(const Object& self) {
  // The buffer is kept between calls to spare an allocation per query, so nothing called while it
  // is in use may enter Place again.
  thread_local std::vector<const Object*> chain;
  chain.clear();
  for (const Object* o = &self; o; o = o->parent()) chain.push_back(o);
  int n = static_cast<int>(chain.size());
  int root = -1;
  const Canvas* canvas = nullptr;
  // The chain runs from the object upwards and the loop does not stop at a match, so the topmost
  // canvas wins and nested ones count as plain rectangles.
  for (int i = 0; i < n; ++i)
    if (const Canvas* c = chain[static_cast<size_t>(i)]->GetComponent<Canvas>()) {
      root = i;
      canvas = c;
    }
  Placement p;
  // Without a canvas the layout starts at the topmost object from an empty placement: size zero
  // and identity map.
  int from = n - 1;
  if (canvas) {
    p = PlaceRoot(*canvas, chain[static_cast<size_t>(root)]->GetComponent<RectTransform>());
    from = root - 1;
  }
  // For the root canvas itself this loop does not run, as from is then -1.
  for (int i = from; i >= 0; --i)
    if (const RectTransform* rt = chain[static_cast<size_t>(i)]->GetComponent<RectTransform>())
      p = PlaceChild(p, *rt);
  return p;
}

}  // namespace

Vec2 RectTransform::size() const {
  return Place(gameObject()).size;
}

Rect RectTransform::rect() const {
  Vec2 s = size();
  Vec2 min = -pivot * s;
  return Rect{min, min + s};
}

Affine2 RectTransform::ToCanvasSpace() const {
  return Place(gameObject()).map;
}

Rect RectTransform::ScreenRect() const {
  Placement p = Place(gameObject());
  Vec2 min = -pivot * p.size;
  return MapRect(p.map, Rect{min, min + p.size});
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
  Affine2 m = ToCanvasSpace();
  Rect r = rect();
  std::array<Vec2, 4> local = {r.min, Vec2(r.min.x, r.max.y), r.max, Vec2(r.max.x, r.min.y)};
  std::array<Vec3, 4> out;
  Canvas* c = canvas();
  for (size_t i = 0; i < 4; ++i) {
    Vec2 p = m.Apply(local[i]);
    out[i] = c && c->worldSpace() ? c->gameObject().TransformPoint(Vec3(p, 0.0f)) : Vec3(p, 0.0f);
  }
  return out;
}

std::array<Vec3, 4> RectTransform::WorldCorners(Quat camera) const {
  Canvas* c = canvas();
  if (!c || !c->worldSpace() || !c->faceCamera) return WorldCorners();
  Affine2 m = ToCanvasSpace();
  Rect r = rect();
  std::array<Vec2, 4> local = {r.min, Vec2(r.min.x, r.max.y), r.max, Vec2(r.max.x, r.min.y)};
  const Object& o = c->gameObject();
  Vec3 scale = o.lossyScale();
  std::array<Vec3, 4> out;
  for (size_t i = 0; i < 4; ++i) {
    Vec2 p = m.Apply(local[i]);
    // The canvas object's rotation is replaced by the camera's, so TransformPoint cannot be used
    // and the scale is applied by hand before turning.
    out[i] = o.position() + camera * Vec3(p.x * scale.x, p.y * scale.y, 0.0f);
  }
  return out;
}

Vec2 RectTransform::screenPosition() const {
  return ToCanvasSpace().offset;
}

void RectTransform::SetScreenPosition(Vec2 px) {
  if (IsRootCanvasObject(gameObject())) return;  // a canvas is where its screen is
  RectTransform* p = parentRect();
  Affine2 parentMap = p ? p->ToCanvasSpace() : Affine2{};
  Vec2 now = ToCanvasSpace().offset;
  // Both points are taken into the parent's space and only their difference is added, so anchors
  // and pivot need no solving. Under a parent scale of 2, a move of 10 pixels adds 5 units.
  anchoredPosition += parentMap.Inverse(px) - parentMap.Inverse(now);
}

void RectTransform::Stretch() {
  anchorMin = Vec2(0.0f);
  anchorMax = Vec2(1.0f);
  sizeDelta = Vec2(0.0f);
  anchoredPosition = Vec2(0.0f);
}

Screen& Canvas::screen() const {
  return Screen::Of(world());
}

float Canvas::scaleFactor() const {
  if (worldSpace() || !scaleWithScreenSize) return 1.0f;
  Vec2 s = screen().size();
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || s.x <= 0.0f || s.y <= 0.0f)
    return 1.0f;
  // Mixing logarithms makes doubling and halving cancel out: a 2160x960 screen against 1080x1920
  // gives 1 and -1, so at a match of 0.5 the factor is 1, where a plain average of the ratios
  // would give 1.25.
  float lw = std::log2(s.x / referenceResolution.x);
  float lh = std::log2(s.y / referenceResolution.y);
  float f = std::exp2(Lerp(lw, lh, std::clamp(matchWidthOrHeight, 0.0f, 1.0f)));
  Vec2 safe = screen().safeSize();
  // The fit can only shrink the factor. A fitSize of 1080x1920 in a 1920x1080 safe area starts
  // from 1 and is cut by the height to 0.5625.
  if (fitSize.x > 0.0f) f = std::min(f, safe.x / fitSize.x);
  if (fitSize.y > 0.0f) f = std::min(f, safe.y / fitSize.y);
  // The lower bound keeps PlaceRoot, which divides by this factor, away from zero.
  return std::max(f, 1e-4f);
}

Rect Canvas::RootRect() const {
  if (auto* rt = gameObject().GetComponent<RectTransform>()) return rt->ScreenRect();
  return Rect{Vec2(0.0f), screen().size()};
}

// ---- world to canvas ----

Vec3 WorldToScreenPoint(const Mat4& viewProjection, Vec3 world, Vec2 screenSize) {
  Vec4 clip = viewProjection * Vec4(world, 1.0f);
  float w = clip.w;
  // A point in the camera's own plane has no projection; it lands at the screen centre with a
  // depth near 0, so callers must look at z before using x and y.
  float inv = std::fabs(w) > 1e-12f ? 1.0f / w : 0.0f;
  Vec2 ndc = Vec2(clip.x, clip.y) * inv;
  return Vec3((ndc * 0.5f + 0.5f) * screenSize, w);
}

bool ScreenPointToLocalPoint(const RectTransform& rect, Vec2 screenPx, Vec2* local) {
  Affine2 m = rect.ToCanvasSpace();
  if (m.scale.x == 0.0f || m.scale.y == 0.0f) return false;
  *local = m.Inverse(screenPx);
  return true;
}

Vec2 WorldToCanvasPosition(const RectTransform& parent, const Mat4& viewProjection, Vec3 world) {
  Vec3 s = WorldToScreenPoint(viewProjection, world, Screen::Of(parent.world()).size());
  Vec2 local(0.0f);
  if (!ScreenPointToLocalPoint(parent, Vec2(s.x, s.y), &local)) return Vec2(0.0f);
  // The local point is measured from the pivot, but a centre-anchored child from the rect's
  // centre. In a parent 200 wide with pivot x 0, local x 150 becomes 50.
  return local - parent.rect().center();
}

bool WorldToScreenPoint(World& w, Vec3 world, Vec3* screenPoint) {
  CameraBrain* brain = CameraBrain::Main(w);
  if (!brain) return false;
  Vec3 v = brain->WorldToViewportPoint(world);
  Vec2 size = Screen::Of(w).size();
  *screenPoint = Vec3(v.x * size.x, v.y * size.y, v.z);
  return true;
}

bool WorldToCanvasPosition(const RectTransform& parent, Vec3 world, Vec2* anchoredPosition) {
  Vec3 s;
  // The output is written only on success, so a caller keeps its last position while the point is
  // behind the camera.
  if (!WorldToScreenPoint(parent.world(), world, &s) || s.z <= 0.0f) return false;
  Vec2 local(0.0f);
  if (!ScreenPointToLocalPoint(parent, Vec2(s.x, s.y), &local)) return false;
  *anchoredPosition = local - parent.rect().center();
  return true;
}

// ---- building ----

Canvas& MakeCanvas(World& w, std::string name, Object* parent) {
  // Under a parent that already belongs to a canvas, the new one is nested: it is laid out like a
  // widget and drawn by its root's walk.
  Object& o = w.CreateObject(std::move(name), parent);
  o.AddComponent<RectTransform>();
  return o.AddComponent<Canvas>();
}

RectTransform& MakeRect(Object& parent, std::string name, Vec2 anchoredPosition, Vec2 size) {
  Object& o = parent.world().CreateObject(std::move(name), &parent);
  auto& rt = o.AddComponent<RectTransform>();
  // The anchors keep their default at the parent's centre, so this position runs from there to the
  // new rectangle's pivot.
  rt.anchoredPosition = anchoredPosition;
  rt.sizeDelta = size;
  return rt;
}

}  // namespace engine
