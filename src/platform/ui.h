#pragma once
// UI widgets as components on ordinary scene objects: canvases, rectangles, labels, images,
// buttons, panel groups and a one-line text field, plus the pointer event routing that delivers
// presses and drags to them. Everything here is plain state that works headless; the renderer
// only draws it (VisitCanvas gives it the draw order and effective alpha).
//
// Units: a screen-space canvas lays out in reference units (1080x1920 portrait by default) that
// are scaled to the screen; ScreenRect() is in screen pixels, bottom-left origin, y up (input.h).
// A world-space canvas stands in the 3D scene: its units are its object's local units, so an
// object scale of 0.01 makes 100 canvas units one metre; WorldCorners() gives the corners.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/scene.h"
#include "platform/scene_event.h"

namespace engine {

using Color = Vec4;  // r, g, b, a in [0, 1] (read as x, y, z, w)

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

  void OnEnable() override;
  void OnDisable() override;
};

// Something the renderer draws and presses can hit.
class Graphic : public Component {
 public:
  Color color{1.0f};
  bool raycastTarget = true;
  RectTransform* rectTransform() const;
  // Alpha after the colour's own alpha and every panel group above.
  float EffectiveAlpha() const;
};

// clang-format off
enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
// clang-format on

// A run of text of one style, from rich-text markup.
struct TextRun {
  std::string text;  // UTF-8
  Color color{1.0f};
  bool bold = false;
  bool italic = false;
  float sizeScale = 1.0f;
};

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "yellow", ...).
bool ParseColor(std::string_view s, Color* out);
// Splits marked-up text (<color=red>3</color>, <color=#FFD700>, <b>, <i>, <size=120%>) into
// runs. Tags nest; an unknown or malformed tag stays in the text as typed, so a stray '<' in a
// player's name shows as itself; an unclosed tag styles to the end. Without rich text the whole
// text is one run in the base colour. Runs of no characters are dropped.
std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, bool rich = true);
// The text without its markup (what a player reads).
std::string StripRichText(std::string_view text);

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }  // labels never swallow a press meant for what is under them
  std::string text;
  float fontSize = 36.0f;  // canvas units
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool richText = true;
  bool bold = false;
  bool autoSize = false;  // shrink to fit the rect
  bool wrap = true;       // false: one line (a counter), never broken inside a number
  std::vector<TextRun> Runs() const { return ParseRichText(text, color, richText); }
  std::string PlainText() const { return richText ? StripRichText(text) : text; }
  void SetText(std::string t) { text = std::move(t); }
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  std::string sprite;  // picture name ("" is a plain rectangle of the colour)
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;  // 0..1, used when type is Filled
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  float cornerRadius = 0.0f;  // canvas units; a look hint for plain rectangles
  void SetFillAmount(float f);
};

// Multiplies alpha over its subtree and can make the subtree non-interactable or let presses
// pass through it.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// Whether the widgets on obj may be used: every panel group above says interactable.
bool GroupsAllowInteraction(const Object& obj);
bool GroupsBlockRaycasts(const Object& obj);
// The product of the panel groups' alphas above obj (and on it).
float GroupAlpha(const Object& obj);

// ---- pointer events ----

struct PointerEventData {
  int pointerId = 0;
  Vec2 position{0.0f};       // screen pixels
  Vec2 delta{0.0f};          // since the previous event of this pointer
  Vec2 pressPosition{0.0f};  // where it went down
  ObjectRef pointerPress;    // the object that took the press
  ObjectRef pointerDrag;     // the object receiving drags
  ObjectRef hit;             // the topmost widget under the pointer
  bool dragging = false;
  bool eligibleForClick = false;
  // A drag handler may clear this when it is offered the drag, to get drags from the first pixel.
  bool useDragThreshold = true;
};

struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

class Button : public Component, public IPointerDownHandler, public IPointerClickHandler {
 public:
  bool interactable = true;
  Event<> onClick;        // press handlers: Subscribe / Unsubscribe
  SceneEvent wiredClick;  // listeners the scene data wires; called after onClick's
  // Interactable and every panel group above allows it, and shown.
  bool IsInteractable() const;
  // A press from code (scenario runner, tests): fires onClick when the button can be used.
  bool Press();
  int pressCount() const { return pressCount_; }

  void OnPointerDown(PointerEventData&) override {}
  void OnPointerClick(PointerEventData& e) override;

 private:
  int pressCount_ = 0;
};

// A one-line text field. Change notifications fire whether the player typed or code set the
// text; setting the same text again fires nothing.
class InputField : public Component, public IPointerDownHandler, public IPointerClickHandler {
 public:
  bool interactable = true;
  int characterLimit = 0;   // 0: no limit (counted in characters, not bytes)
  ObjectRef textComponent;  // the Text that shows the value
  ObjectRef placeholder;    // shown while the value is empty

  const std::string& text() const { return text_; }
  void SetText(std::string t);
  bool focused() const { return focused_; }
  void Focus();
  void EndEdit();
  bool IsInteractable() const;

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  void OnPointerDown(PointerEventData&) override;
  void OnPointerClick(PointerEventData&) override {}
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnKeyEvent(const InputEvent& e);
  void SyncLabel();
  std::string text_;
  bool focused_ = false;
};

// Routes pointer events to widgets: a press goes to the topmost shown widget under it on a
// screen-space canvas (a button that cannot be used swallows it without acting); the object that
// took the press gets its drags and its release. Drags begin once the pointer has moved
// pixelDragThreshold pixels from where it went down.
class EventSystem {
 public:
  explicit EventSystem(World& world) : world_(world) {}
  static EventSystem& Of(World& w);

  int pixelDragThreshold = 10;
  // The threshold at the baseline density (160 dpi). ScaleDragThresholdForDpi() raises the live
  // threshold to match the screen's density and may be called any number of times: it always
  // starts again from this base, so showing a drag area twice never compounds the raise.
  int basePixelDragThreshold = 10;
  void ScaleDragThresholdForDpi();

  // Delivery of one pointer event (Input calls these at frame step 1).
  void PointerDown(int id, Vec2 px);
  void PointerMove(int id, Vec2 px);
  void PointerUp(int id, Vec2 px);

  // The topmost raycast target under a screen point (nullptr when none).
  Graphic* Raycast(Vec2 px) const;
  // Whether a pointer is held on a widget right now.
  bool IsPointerOverWidget(int id) const;
  // Which object took each pointer (debug overlay, tests).
  const PointerEventData* pointerData(int id) const;
  // The text field that receives typing.
  InputField* focusedField() const { return focused_.get(); }
  void SetFocus(InputField* f);

 private:
  friend class Canvas;
  friend std::vector<Canvas*> CanvasesInDrawOrder(World& w);
  World& world_;
  std::vector<Canvas*> canvases_;  // enabled canvases, in the order they were enabled
  std::vector<PointerEventData> pointers_;
  CompRef<InputField> focused_;
};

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

// Writes a label a scene reference points at; a reference to nothing is left alone.
inline void SetText(const CompRef<Text>& label, std::string text) {
  if (Text* t = label.get()) t->SetText(std::move(text));
}

}  // namespace engine
