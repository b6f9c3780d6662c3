#pragma once
// Pointer events for widgets: what a handler is told about a press or a drag, the interfaces a
// widget implements to hear them, and the event system that routes each pointer to the widget
// it belongs to.
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace engine {

class Canvas;
class Graphic;
class InputField;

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
  InputField* focusedField() const;
  void SetFocus(InputField* f);

 private:
  friend class Canvas;
  friend std::vector<Canvas*> CanvasesInDrawOrder(World& w);
  World& world_;
  std::vector<Canvas*> canvases_;  // enabled canvases, in the order they were enabled
  std::vector<PointerEventData> pointers_;
  CompRef<InputField> focused_;
};

}  // namespace engine
