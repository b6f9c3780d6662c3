#pragma once
// The widgets: graphics the renderer draws (labels, images), panel groups that fade or lock a
// subtree, buttons and a one-line text field. Everything here is plain state that works
// headless; the renderer only draws it.
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/scene_event.h"
#include "platform/ui_events.h"
#include "platform/ui_layout.h"
#include "platform/ui_rich_text.h"

namespace engine {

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

// Writes a label a scene reference points at; a reference to nothing is left alone.
inline void SetText(const CompRef<Text>& label, std::string text) {
  if (Text* t = label.get()) t->SetText(std::move(text));
}

}  // namespace engine
