/*
 * Holds the working logic of the widgets: effective alpha, presses and text editing. Panel group
 * settings are not cached; each query walks from the object up through its parents. Buttons and
 * text fields ask those groups before accepting a press or focus. Typed keys and calls from code
 * both change a field through SetText, which updates the label before telling listeners. A field
 * hears keys only between its enable and disable hooks.
 */
#include "platform/ui_widgets.h"

#include <algorithm>
#include <utility>

#include "platform/ui_events.h"
#include "platform/world.h"

namespace engine {

// ---- graphics ----

RectTransform* Graphic::rectTransform() const {
  return gameObject().GetComponent<RectTransform>();
}

float Graphic::EffectiveAlpha() const {
  return color.w * GroupAlpha(gameObject());
}

void Image::SetFillAmount(float f) {
  fillAmount = Clamp01(f);
}

// ---- panel groups ----

namespace {
// Visits enabled groups from obj itself upward. A group that ignores its parents still counts, as
// do others on the same object, because the walk stops only after that object's components are
// done.
template <class F>
void ForGroups(const Object& obj, F&& f) {
  for (const Object* o = &obj; o; o = o->parent()) {
    bool stop = false;
    for (const auto& c : o->components()) {
      if (c->removed() || !c->enabled()) continue;
      if (auto* g = dynamic_cast<const CanvasGroup*>(c.get())) {
        f(*g);
        if (g->ignoreParentGroups) stop = true;
      }
    }
    if (stop) return;
  }
}
}  // namespace

bool GroupsAllowInteraction(const Object& obj) {
  bool ok = true;
  ForGroups(obj, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
  return ok;
}

bool GroupsBlockRaycasts(const Object& obj) {
  bool ok = true;
  ForGroups(obj, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
  return ok;
}

float GroupAlpha(const Object& obj) {
  float a = 1.0f;
  // Nested groups multiply: 0.5 inside 0.5 gives 0.25.
  ForGroups(obj, [&](const CanvasGroup& g) { a *= g.alpha; });
  return a;
}

// ---- buttons and text fields ----

bool Button::IsInteractable() const {
  return interactable && isActiveAndEnabled() && GroupsAllowInteraction(gameObject());
}

bool Button::Press() {
  if (!IsInteractable()) return false;
  // Counted before the handlers run, so they already see the new count. Reading members after the
  // handlers relies on the world freeing destroyed objects only when it collects garbage.
  ++pressCount_;
  onClick.Raise();
  // A press handler may remove the button or destroy its object: the wired listeners die with it.
  if (!removed() && !gameObject().destroyed()) wiredClick.Invoke();
  return true;
}

void Button::OnPointerClick(PointerEventData&) {
  Press();
}

namespace {
// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a two-byte "é" counts
// once.
size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::string Utf8Truncate(std::string s, size_t chars) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Cuts where the first character past the limit begins, so none is split: "aéb" limited to 2
      // is cut at byte 3, leaving "aé".
      if (n == chars) {
        s.resize(i);
        return s;
      }
      ++n;
    }
  }
  return s;
}
}  // namespace

bool InputField::IsInteractable() const {
  return interactable && isActiveAndEnabled() && GroupsAllowInteraction(gameObject());
}

void InputField::SetText(std::string t) {
  // Typed text never carries line breaks: this is a one-line field.
  t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == '\n' || c == '\r'; }), t.end());
  if (characterLimit > 0 && Utf8Length(t) > static_cast<size_t>(characterLimit))
    t = Utf8Truncate(std::move(t), static_cast<size_t>(characterLimit));
  // Compared after line breaks and excess characters are gone, so typing into a full field raises
  // no event.
  if (t == text_) return;
  text_ = std::move(t);
  SyncLabel();
  onValueChanged.Raise(text_);
}

void InputField::Focus() {
  if (!IsInteractable() || focused_) return;
  focused_ = true;
  EventSystem::Of(world()).SetFocus(this);
}

void InputField::EndEdit() {
  if (!focused_) return;
  // Cleared first, so a nested call made while focus is released or listeners run returns at once
  // and the end is raised once.
  focused_ = false;
  EventSystem& es = EventSystem::Of(world());
  // Focus that has already moved to another field is left alone.
  if (es.focusedField() == this) es.SetFocus(nullptr);
  onEndEdit.Raise(text_);
}

void InputField::OnPointerDown(PointerEventData&) {
  Focus();
}

void InputField::OnEnable() {
  // The callback holds this, so OnDisable must unsubscribe with the same owner.
  Input::Of(world()).onEvent.Subscribe(this, "InputField", [this](const InputEvent& e) { OnKeyEvent(e); });
  SyncLabel();
}

void InputField::OnDisable() {
  Input::Of(world()).onEvent.UnsubscribeAll(this);
  // Hiding or disabling a field in mid-edit ends the edit and still notifies onEndEdit.
  EndEdit();
}

void InputField::OnKeyEvent(const InputEvent& e) {
  // Every enabled field receives each input event; only the focused one reacts.
  if (!focused_) return;
  if (e.type == InputEvent::Type::Text) {
    SetText(text_ + e.text);
  } else if (e.type == InputEvent::Type::KeyDown) {
    if (e.key == Key::Backspace && !text_.empty()) {
      std::string t = text_;
      // Steps back over continuation bytes to the character's first byte, so Backspace on "é"
      // removes both bytes.
      size_t i = t.size() - 1;
      while (i > 0 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) --i;
      t.resize(i);
      SetText(std::move(t));
    } else if (e.key == Key::Enter || e.key == Key::Escape) {
      // Enter and Escape do the same: the typed text is kept, not reverted.
      EndEdit();
    }
  }
}

void InputField::SyncLabel() {
  if (auto* o = textComponent.get())
    if (auto* t = o->GetComponent<Text>()) t->text = text_;
  if (auto* p = placeholder.get()) p->SetActive(text_.empty());
}

}  // namespace engine
