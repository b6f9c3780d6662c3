#include "platform/ui.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "platform/camera.h"
#include "platform/chars.h"
#include "platform/world.h"

namespace engine {

// ---- geometry ----

Vec2 Affine2::Inverse(Vec2 p) const {
  // A zero scale is replaced by a tiny one so the division stays finite: a point at the offset
  // gives 0 instead of NaN, and others give very large values.
  Vec2 s = scale;
  if (s.x == 0.0f) s.x = 1e-12f;
  if (s.y == 0.0f) s.y = 1e-12f;
  return (p - offset) / s;
}

namespace {

// The topmost ancestor-or-self that has a canvas.
Canvas* RootCanvasOf(const Object& obj) {
  Canvas* found = nullptr;
  for (const Object* o = &obj; o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) found = c;
  return found;
}

// A canvas nested under another canvas is not a root; it is laid out as an ordinary child
// rectangle.
bool IsRootCanvasObject(const Object& obj) {
  Canvas* c = RootCanvasOf(obj);
  return c && c->object() == &obj;
}

// A negative scale swaps the corners, so min and max are taken again: scale -1 turns (0,0)-(10,10)
// into (-10,-10)-(0,0).
Rect MapRect(const Affine2& m, const Rect& r) {
  Vec2 a = m.Apply(r.min), b = m.Apply(r.max);
  return Rect{glm::min(a, b), glm::max(a, b)};
}

// Yields the first enabled component that implements H. Null and inactive objects give null, so
// callers can pass the result of an ObjectRef directly.
template <class H>
H* HandlerOn(Object* obj) {
  if (!obj || !obj->activeInHierarchy()) return nullptr;
  for (const auto& c : obj->components())
    if (!c->removed() && c->enabled())
      if (auto* h = dynamic_cast<H*>(c.get())) return h;
  return nullptr;
}

// The nearest object from obj upwards (to its root canvas) with a handler of kind H.
template <class H>
Object* FindHandlerObject(Object* obj) {
  for (Object* o = obj; o; o = o->parent()) {
    if (HandlerOn<H>(o)) return o;
    // The root canvas object has itself been tested by now; objects above it never receive its
    // events. A nested canvas does not stop the walk.
    if (o->GetComponent<Canvas>() && IsRootCanvasObject(*o)) break;
  }
  return nullptr;
}

}  // namespace

Canvas* RectTransform::canvas() const {
  return RootCanvasOf(gameObject());
}

// A root canvas takes its size from the screen or its own sizeDelta, so it reports no parent
// rectangle even when its parent object has one.
RectTransform* RectTransform::parentRect() const {
  if (IsRootCanvasObject(gameObject())) return nullptr;
  Object* p = gameObject().parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

namespace {

// Where a rectangle sits: its size, its map into canvas space and its pivot.
struct Placement {
  Vec2 size{0.0f};
  Affine2 map;
  Vec2 pivot{0.5f};
};

// Works in the parent's units, measured from the parent's pivot. Parent 200x100 with pivot 0.5:
// anchors (0,0)-(1,1) with sizeDelta (-20,-20) give size 180x80 around (0,0), while both anchors
// at (1,1) give the size sizeDelta alone and a reference point of (100,50).
Placement PlaceChild(const Placement& parent, const RectTransform& rt) {
  Vec2 parentMin = -parent.pivot * parent.size;
  // The child's own pivot picks the point between the two anchors, per axis, that anchoredPosition
  // is measured from.
  Vec2 anchorRef = parentMin + glm::mix(rt.anchorMin, rt.anchorMax, rt.pivot) * parent.size;
  Vec2 pivotInParent = anchorRef + rt.anchoredPosition;
  Vec3 ls = rt.gameObject().localScale();
  Placement c;
  c.size = parent.size * (rt.anchorMax - rt.anchorMin) + rt.sizeDelta;
  // The child's scale affects its own rectangle and its descendants but not where its pivot lands,
  // since that point goes through the parent's map. Only x and y scale are carried; rotation is
  // not part of the layout.
  c.map = Affine2{parent.map.scale * Vec2(ls.x, ls.y), parent.map.Apply(pivotInParent)};
  c.pivot = rt.pivot;
  return c;
}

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

// Lays a rectangle out from its root canvas down, in one walk up its parents.
Placement Place(const Object& self) {
  // Reused between calls to spare an allocation per query. Its contents hold only during one call,
  // so nothing called from here may call Place again.
  thread_local std::vector<const Object*> chain;
  chain.clear();
  for (const Object* o = &self; o; o = o->parent()) chain.push_back(o);
  int n = static_cast<int>(chain.size());
  int root = -1;
  const Canvas* canvas = nullptr;
  // The chain runs from the object upwards, so the last canvas found is the topmost one.
  for (int i = 0; i < n; ++i)
    if (const Canvas* c = chain[static_cast<size_t>(i)]->GetComponent<Canvas>()) {
      root = i;
      canvas = c;
    }
  Placement p;
  // Without a canvas the layout starts at the topmost object against an empty placement. With one
  // it starts just below the root, and if the object is the root itself the loop does not run.
  int from = n - 1;
  if (canvas) {
    p = PlaceRoot(*canvas, chain[static_cast<size_t>(root)]->GetComponent<RectTransform>());
    from = root - 1;
  }
  // An object without a RectTransform is skipped, so its children are placed against the nearest
  // rectangle above it.
  for (int i = from; i >= 0; --i)
    if (const RectTransform* rt = chain[static_cast<size_t>(i)]->GetComponent<RectTransform>())
      p = PlaceChild(p, *rt);
  return p;
}

}  // namespace

// Walks all ancestors on each call; code that needs the size and the map together should take both
// from one Place.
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
  // The order runs round the rectangle from the min corner: min, upper left, max, lower right (y
  // points up).
  std::array<Vec2, 4> local = {r.min, Vec2(r.min.x, r.max.y), r.max, Vec2(r.max.x, r.min.y)};
  std::array<Vec3, 4> out;
  Canvas* c = canvas();
  for (size_t i = 0; i < 4; ++i) {
    Vec2 p = m.Apply(local[i]);
    // Corners are real world positions only on a world-space canvas; otherwise they are
    // canvas-space points with z 0.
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
    out[i] = o.position() + camera * Vec3(p.x * scale.x, p.y * scale.y, 0.0f);
  }
  return out;
}

Vec2 RectTransform::screenPosition() const {
  return ToCanvasSpace().offset;
}

// Moves the pivot to px by changing anchoredPosition alone, so anchors and size stay as they are.
void RectTransform::SetScreenPosition(Vec2 px) {
  if (IsRootCanvasObject(gameObject())) return;  // a canvas is where its screen is
  RectTransform* p = parentRect();
  Affine2 parentMap = p ? p->ToCanvasSpace() : Affine2{};
  Vec2 now = ToCanvasSpace().offset;
  // Both points go through the parent's inverse, so its offset cancels out and only its scale
  // counts: with a parent scale of 2, moving from 100 to 140 pixels adds 20 units.
  anchoredPosition += parentMap.Inverse(px) - parentMap.Inverse(now);
}

// Fills the parent whatever the pivot is: the size becomes the parent's, and the pivot falls on
// the matching point of the parent.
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
  float lw = std::log2(s.x / referenceResolution.x);
  float lh = std::log2(s.y / referenceResolution.y);
  float f = std::exp2(Lerp(lw, lh, std::clamp(matchWidthOrHeight, 0.0f, 1.0f)));
  Vec2 safe = screen().safeSize();
  if (fitSize.x > 0.0f) f = std::min(f, safe.x / fitSize.x);
  if (fitSize.y > 0.0f) f = std::min(f, safe.y / fitSize.y);
  return std::max(f, 1e-4f);
}

Rect Canvas::RootRect() const {
  if (auto* rt = gameObject().GetComponent<RectTransform>()) return rt->ScreenRect();
  return Rect{Vec2(0.0f), screen().size()};
}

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
// Calls f for the enabled groups from the object itself upwards. A group with ignoreParentGroups
// ends the walk only after its object's other components were visited, so a second group on the
// same object still counts.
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

// One group that says no is enough, at any level reached; with no group at all the answer is yes.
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
  ForGroups(obj, [&](const CanvasGroup& g) { a *= g.alpha; });
  return a;
}

// ---- rich text ----

namespace {

// Changes ASCII letters only, so UTF-8 bytes survive and the length stays equal. ParseRichText
// relies on that when it uses offsets from the lowered tag in the original.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view TrimQuotes(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '"' || s.front() == '\'')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '"' || s.back() == '\'')) s.remove_suffix(1);
  return s;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Takes #rgb, #rgba, #rrggbb, #rrggbbaa or a colour name in any case, with quotes and spaces
// around it ignored. On failure *out is left untouched.
bool ParseColor(std::string_view s, Color* out) {
  s = TrimQuotes(s);
  if (s.empty()) return false;
  if (s.front() == '#') {
    s.remove_prefix(1);
    if (s.size() != 3 && s.size() != 4 && s.size() != 6 && s.size() != 8) return false;
    for (char c : s)
      if (Hex(c) < 0) return false;
    Color c(1.0f);
    if (s.size() <= 4) {
      // One digit stands for a doubled pair: times 17 turns f into 255 and 8 into 136 (hex 88).
      // With three digits alpha keeps its 1.
      for (size_t k = 0; k < s.size(); ++k)
        c[static_cast<int>(k)] = static_cast<float>(Hex(s[k]) * 17) / 255.0f;
    } else {
      for (size_t k = 0; k < s.size() / 2; ++k)
        c[static_cast<int>(k)] = static_cast<float>(Hex(s[2 * k]) * 16 + Hex(s[2 * k + 1])) / 255.0f;
    }
    *out = c;
    return true;
  }
  static const std::pair<const char*, Color> kNames[] = {
      {"red", {1, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}},
      {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 1, 0, 1}},
      {"white", {1, 1, 1, 1}},
      {"black", {0, 0, 0, 1}},
      {"orange", {1, 0.647f, 0, 1}},
      {"purple", {0.5f, 0, 0.5f, 1}},
      {"cyan", {0, 1, 1, 1}},
      {"aqua", {0, 1, 1, 1}},
      {"magenta", {1, 0, 1, 1}},
      {"fuchsia", {1, 0, 1, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}},
      {"lime", {0, 1, 0, 1}},
      {"brown", {0.647f, 0.165f, 0.165f, 1}},
      {"maroon", {0.5f, 0, 0, 1}},
      {"navy", {0, 0, 0.5f, 1}},
      {"olive", {0.5f, 0.5f, 0, 1}},
      {"teal", {0, 0.5f, 0.5f, 1}},
      {"silver", {0.75f, 0.75f, 0.75f, 1}},
      {"darkblue", {0, 0, 0.545f, 1}},
      {"lightblue", {0.678f, 0.847f, 0.902f, 1}},
      {"gold", {1, 0.843f, 0, 1}},
  };
  std::string name = Lower(s);
  for (const auto& [n, c] : kNames)
    if (name == n) {
      *out = c;
      return true;
    }
  return false;
}

std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, bool rich) {
  std::vector<TextRun> runs;
  if (!rich) {
    if (!text.empty()) runs.push_back(TextRun{std::string(text), baseColor});
    return runs;
  }
  std::vector<Color> colors;
  std::vector<float> sizes;
  int bold = 0, italic = 0;
  TextRun cur{std::string(), baseColor};
  auto restyle = [&] {
    if (!cur.text.empty()) runs.push_back(cur);
    cur.text.clear();
    cur.color = colors.empty() ? baseColor : colors.back();
    if (!colors.empty()) cur.color.w *= baseColor.w;  // a fading label fades its coloured runs too
    cur.sizeScale = sizes.empty() ? 1.0f : sizes.back();
    cur.bold = bold > 0;
    cur.italic = italic > 0;
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i + 1);
      size_t nextOpen = text.find('<', i + 1);
      if (close != std::string_view::npos && (nextOpen == std::string_view::npos || close < nextOpen)) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        std::string lower = Lower(tag);
        bool handled = true;
        Color c;
        if (lower.rfind("color=", 0) == 0 && ParseColor(tag.substr(6), &c)) {
          colors.push_back(c);
        } else if (!lower.empty() && lower[0] == '#' && ParseColor(tag, &c)) {
          colors.push_back(c);
        } else if (lower == "/color") {
          if (!colors.empty()) colors.pop_back();
        } else if (lower == "b") {
          ++bold;
        } else if (lower == "/b") {
          bold = std::max(0, bold - 1);
        } else if (lower == "i") {
          ++italic;
        } else if (lower == "/i") {
          italic = std::max(0, italic - 1);
        } else if (lower.rfind("size=", 0) == 0) {
          std::string_view v = TrimQuotes(std::string_view(lower).substr(5));
          bool percent = !v.empty() && v.back() == '%';
          if (percent) v.remove_suffix(1);
          float f = 0.0f;
          auto [p, ec] = engine::FromChars(v.data(), v.data() + v.size(), f);
          if (ec == std::errc() && p == v.data() + v.size() && f > 0.0f)
            sizes.push_back(percent ? f / 100.0f : f / 36.0f);  // absolute sizes against a 36-unit label
          else
            handled = false;
        } else if (lower == "/size") {
          if (!sizes.empty()) sizes.pop_back();
        } else {
          handled = false;
        }
        if (handled) {
          restyle();
          i = close + 1;
          continue;
        }
      }
    }
    cur.text.push_back(text[i]);
    ++i;
  }
  if (!cur.text.empty()) runs.push_back(cur);
  return runs;
}

// Uses the same parser as drawing, so tags that would be shown as text remain here too.
std::string StripRichText(std::string_view text) {
  std::string out;
  for (const auto& r : ParseRichText(text, Color(1.0f), true)) out += r.text;
  return out;
}

// ---- buttons and text fields ----

bool Button::IsInteractable() const {
  return interactable && isActiveAndEnabled() && GroupsAllowInteraction(gameObject());
}

// Returns whether the press counted. pressCount_ goes up before the handlers run, so they already
// see the new value.
bool Button::Press() {
  if (!IsInteractable()) return false;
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
// Counts code points by skipping continuation bytes (binary 10xxxxxx), so a two-byte letter counts
// once.
size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// Cuts at the first byte of the character after the last one kept, so no character is split: "aéb"
// limited to 2 stops at byte 3 and leaves "aé".
std::string Utf8Truncate(std::string s, size_t chars) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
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
  // A limit of zero or less means no limit.
  if (characterLimit > 0 && Utf8Length(t) > static_cast<size_t>(characterLimit))
    t = Utf8Truncate(std::move(t), static_cast<size_t>(characterLimit));
  // Compared after cleaning and cutting, so typing into a full field raises no change event.
  if (t == text_) return;
  text_ = std::move(t);
  // The label is updated before the event, so a handler sees text and label in agreement.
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
  // Cleared first because SetFocus calls EndEdit on the old field; that nested call then returns
  // at once and onEndEdit is raised a single time.
  focused_ = false;
  EventSystem& es = EventSystem::Of(world());
  // When another field has just taken the focus, this test fails and the new focus is left alone.
  if (es.focusedField() == this) es.SetFocus(nullptr);
  onEndEdit.Raise(text_);
}

void InputField::OnPointerDown(PointerEventData&) {
  Focus();
}

void InputField::OnEnable() {
  // Subscribed for as long as the field is enabled, focused or not; OnKeyEvent drops the events
  // while unfocused.
  Input::Of(world()).onEvent.Subscribe(this, "InputField", [this](const InputEvent& e) { OnKeyEvent(e); });
  SyncLabel();
}

void InputField::OnDisable() {
  Input::Of(world()).onEvent.UnsubscribeAll(this);
  // Disabling a field during editing still reports the end of the edit with the current text.
  EndEdit();
}

void InputField::OnKeyEvent(const InputEvent& e) {
  if (!focused_) return;
  if (e.type == InputEvent::Type::Text) {
    SetText(text_ + e.text);
  } else if (e.type == InputEvent::Type::KeyDown) {
    if (e.key == Key::Backspace && !text_.empty()) {
      std::string t = text_;
      // Backspace steps back over continuation bytes to the start of the last character, so a
      // multi-byte letter goes as a whole. Editing happens at the end of the text only.
      size_t i = t.size() - 1;
      while (i > 0 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) --i;
      t.resize(i);
      SetText(std::move(t));
    } else if (e.key == Key::Enter || e.key == Key::Escape) {
      // Escape ends editing just as Enter does; the typed text is kept, not restored.
      EndEdit();
    }
  }
}

void InputField::SyncLabel() {
  if (auto* o = textComponent.get())
    if (auto* t = o->GetComponent<Text>()) t->text = text_;
  if (auto* p = placeholder.get()) p->SetActive(text_.empty());
}

// ---- event routing ----

EventSystem& EventSystem::Of(World& w) {
  return w.Service<EventSystem>();
}

// With a base of 10, 320 dpi gives 20, while 96 dpi gives 6 and is raised back to 10. It starts
// from the base value, so repeated calls do not add up.
void EventSystem::ScaleDragThresholdForDpi() {
  float dpi = Screen::Of(world_).dpi;
  int scaled = static_cast<int>(std::floor(dpi * static_cast<float>(basePixelDragThreshold) / 160.0f));
  pixelDragThreshold = std::max(basePixelDragThreshold, scaled);
}

void EventSystem::SetFocus(InputField* f) {
  InputField* old = focused_.get();
  // The new focus is stored before the old field ends its edit, since EndEdit would clear the
  // focus if it still found itself there.
  focused_ = CompRef<InputField>(f);
  if (old && old != f) old->EndEdit();
}

// Null unless the pointer is pressed. The result points into pointers_, so do not keep it across a
// press or release.
const PointerEventData* EventSystem::pointerData(int id) const {
  for (const auto& p : pointers_)
    if (p.pointerId == id) return &p;
  return nullptr;
}

// Tells what the press landed on: PointerMove does not look for a new hit, and a released pointer
// reads as false.
bool EventSystem::IsPointerOverWidget(int id) const {
  const PointerEventData* d = pointerData(id);
  return d && d->hit;
}

// Searches from the topmost canvas down and skips world-space ones. Alpha plays no part, so a
// fully transparent graphic with raycastTarget still takes the hit.
Graphic* EventSystem::Raycast(Vec2 px) const {
  std::vector<Canvas*> canvases = CanvasesInDrawOrder(world_);
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* c = *it;
    if (c->worldSpace()) continue;
    // The last graphic drawn under the point is on top.
    Graphic* top = nullptr;
    VisitCanvasLayout(*c, [&](Graphic& g, const WidgetLayout& l) {
      if (g.raycastTarget && l.screenRect.Contains(px) && GroupsBlockRaycasts(g.gameObject())) top = &g;
    });
    if (top) return top;
  }
  return nullptr;
}

void EventSystem::PointerDown(int id, Vec2 px) {
  // Drops an earlier press with this id whose release never came, keeping one record per id. The
  // old target gets no pointer-up call.
  pointers_.erase(
      std::remove_if(pointers_.begin(), pointers_.end(), [&](const auto& p) { return p.pointerId == id; }),
      pointers_.end());
  PointerEventData d;
  d.pointerId = id;
  d.position = d.pressPosition = px;
  d.eligibleForClick = true;
  Graphic* hit = Raycast(px);
  Object* hitObj = hit ? hit->object() : nullptr;
  d.hit = hitObj;
  Object* press = FindHandlerObject<IPointerDownHandler>(hitObj);
  // An object that only handles clicks still becomes the press target, which PointerUp needs to
  // deliver the click.
  if (!press) press = FindHandlerObject<IPointerClickHandler>(hitObj);
  d.pointerPress = press;
  Object* drag = FindHandlerObject<IDragHandler>(hitObj);
  d.pointerDrag = drag;

  // A press anywhere but on the focused text field ends its editing.
  if (InputField* f = focused_.get())
    if (!press || f->object() != press) f->EndEdit();

  // Stored before the handlers run so that they can already look the pointer up.
  pointers_.push_back(d);
  // Handlers may start other presses; work on a copy and write it back by id.
  if (auto* h = HandlerOn<IPointerDownHandler>(press)) h->OnPointerDown(d);
  if (auto* h = HandlerOn<IInitializePotentialDragHandler>(d.pointerDrag.get()))
    h->OnInitializePotentialDrag(d);
  for (auto& p : pointers_)
    if (p.pointerId == id) p = d;
}

void EventSystem::PointerMove(int id, Vec2 px) {
  auto it =
      std::find_if(pointers_.begin(), pointers_.end(), [&](const auto& p) { return p.pointerId == id; });
  // Moves of a pointer that is not pressed are ignored.
  if (it == pointers_.end()) return;
  PointerEventData d = *it;
  d.delta = px - d.position;
  d.position = px;
  Object* drag = d.pointerDrag.get();
  if (drag && !d.dragging) {
    Vec2 moved = px - d.pressPosition;
    float t = static_cast<float>(pixelDragThreshold);
    // Compares squares to avoid a root: with threshold 10 a move of (6,8) gives 100 >= 100 and
    // starts the drag.
    if (!d.useDragThreshold || glm::dot(moved, moved) >= t * t) {
      d.dragging = true;
      if (auto* h = HandlerOn<IBeginDragHandler>(drag)) h->OnBeginDrag(d);
      // A drag taken over by another object (a list under a button) cancels the button's click.
      if (Object* press = d.pointerPress.get(); press && press != drag) {
        if (auto* h = HandlerOn<IPointerUpHandler>(press)) h->OnPointerUp(d);
        d.eligibleForClick = false;
        d.pointerPress = ObjectRef();
      }
    }
  }
  // The move that starts a drag also delivers its first OnDrag. The target is read again because
  // the begin handler may have destroyed it.
  if (d.dragging)
    if (auto* h = HandlerOn<IDragHandler>(d.pointerDrag.get())) h->OnDrag(d);
  for (auto& p : pointers_)
    if (p.pointerId == id) p = d;
}

void EventSystem::PointerUp(int id, Vec2 px) {
  auto it =
      std::find_if(pointers_.begin(), pointers_.end(), [&](const auto& p) { return p.pointerId == id; });
  if (it == pointers_.end()) return;
  PointerEventData d = *it;
  // Removed before the handlers run, so they see the pointer as released and may start a new press
  // with the same id.
  pointers_.erase(it);
  d.delta = px - d.position;
  d.position = px;
  Graphic* hit = Raycast(px);
  d.hit = hit ? hit->object() : nullptr;
  Object* press = d.pointerPress.get();
  if (auto* h = HandlerOn<IPointerUpHandler>(press)) h->OnPointerUp(d);
  Object* clickOn = FindHandlerObject<IPointerClickHandler>(d.hit.get());
  // A click needs the release to resolve to the pressed object: sliding off a button cancels it,
  // sliding back before release does not. If the same object also handles the drag, it can get
  // both the click and the end of the drag.
  if (d.eligibleForClick && press && clickOn == press)
    if (auto* h = HandlerOn<IPointerClickHandler>(press)) h->OnPointerClick(d);
  if (d.dragging)
    if (auto* h = HandlerOn<IEndDragHandler>(d.pointerDrag.get())) h->OnEndDrag(d);
}

// ---- draw order ----

void Canvas::OnEnable() {
  EventSystem::Of(world()).canvases_.push_back(this);
}

void Canvas::OnDisable() {
  auto& list = EventSystem::Of(world()).canvases_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Sorted back to front: world-space canvases first, then by sortingOrder, with ties broken by
// serial so the order is stable from frame to frame. Nested canvases are left out because their
// root's walk already covers them.
std::vector<Canvas*> CanvasesInDrawOrder(World& w) {
  std::vector<Canvas*> out;
  for (Canvas* c : EventSystem::Of(w).canvases_)
    if (c->isActiveAndEnabled() && IsRootCanvasObject(c->gameObject())) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->worldSpace() != b->worldSpace()) return a->worldSpace();
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->serial() < b->serial();
  });
  return out;
}

namespace {
// Depth first, parent before children, handing placement and group alpha down so that no rectangle
// is laid out twice. An inactive object hides its whole subtree.
void VisitObject(Object& o, const Placement& parent, float groupAlpha,
                 const std::function<void(Graphic&, const WidgetLayout&)>& fn) {
  if (!o.activeSelf()) return;
  const RectTransform* rt = nullptr;
  const Canvas* canvas = nullptr;
  bool hasGraphic = false;
  // Components are gathered in full before any graphic is reported, so a group listed after a
  // graphic on the same object still fades it.
  for (const auto& c : o.components()) {
    if (c->removed()) continue;
    Component* comp = c.get();
    if (auto* r = dynamic_cast<const RectTransform*>(comp)) {
      if (!rt) rt = r;
    } else if (auto* cv = dynamic_cast<const Canvas*>(comp)) {
      if (!canvas) canvas = cv;
    } else if (auto* g = dynamic_cast<const CanvasGroup*>(comp)) {
      // A parent at 0.5 and a group at 0.8 give 0.4; with ignoreParentGroups the result is 0.8.
      if (g->enabled()) groupAlpha = g->ignoreParentGroups ? g->alpha : groupAlpha * g->alpha;
    } else if (dynamic_cast<const Graphic*>(comp)) {
      hasGraphic = true;
    }
  }
  Placement here = parent;
  if (canvas && IsRootCanvasObject(o))
    here = PlaceRoot(*canvas, rt);
  else if (rt)
    here = PlaceChild(parent, *rt);
  if (hasGraphic) {
    WidgetLayout layout;
    Vec2 min = -here.pivot * here.size;
    layout.rect = Rect{min, min + here.size};
    layout.toCanvas = here.map;
    layout.screenRect = MapRect(here.map, layout.rect);
    for (const auto& c : o.components()) {
      if (c->removed() || !c->enabled()) continue;
      if (auto* g = dynamic_cast<Graphic*>(c.get())) {
        layout.alpha = g->color.w * groupAlpha;
        fn(*g, layout);
      }
    }
  }
  // By index: a visitor that re-parents must not leave a dangling walk.
  for (size_t i = 0; i < o.children().size(); ++i) VisitObject(*o.children()[i], here, groupAlpha, fn);
}
}  // namespace

void VisitCanvasLayout(Canvas& c, const std::function<void(Graphic&, const WidgetLayout&)>& fn) {
  // VisitObject tests only each object's own flag, so inactive ancestors of the canvas have to be
  // ruled out here.
  if (!c.gameObject().activeInHierarchy()) return;
  VisitObject(c.gameObject(), Placement{}, 1.0f, fn);
}

void VisitCanvas(Canvas& c, const std::function<void(Graphic&, float alpha)>& fn) {
  VisitCanvasLayout(c, [&](Graphic& g, const WidgetLayout& l) { fn(g, l.alpha); });
}

// ---- world to canvas ----

Vec3 WorldToScreenPoint(const Mat4& viewProjection, Vec3 world, Vec2 screenSize) {
  Vec4 clip = viewProjection * Vec4(world, 1.0f);
  float w = clip.w;
  // A point in the camera plane has no projection; zero here puts it at the screen centre instead
  // of dividing by zero.
  float inv = std::fabs(w) > 1e-12f ? 1.0f / w : 0.0f;
  Vec2 ndc = Vec2(clip.x, clip.y) * inv;
  // Maps -1..1 to pixels: 0.5 on a width of 1920 gives 0.75 * 1920 = 1440. z carries the clip w,
  // not a depth-buffer value.
  return Vec3((ndc * 0.5f + 0.5f) * screenSize, w);
}

// The result is relative to the rectangle's pivot. A rectangle scaled to zero on either axis has
// no inverse, so it returns false and leaves *local alone.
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
  // Measured from the parent's centre, which suits a child with both anchors at 0.5. For a 200x100
  // parent with pivot (0,0), local (150,50) becomes (50,0).
  return local - parent.rect().center();
}

// Projects through the main camera; without one it returns false and does not write the output.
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
  // Points with zero or negative depth are refused, because projecting them would give a
  // misleading place on screen.
  if (!WorldToScreenPoint(parent.world(), world, &s) || s.z <= 0.0f) return false;
  Vec2 local(0.0f);
  if (!ScreenPointToLocalPoint(parent, Vec2(s.x, s.y), &local)) return false;
  *anchoredPosition = local - parent.rect().center();
  return true;
}

// ---- building ----

Canvas& MakeCanvas(World& w, std::string name, Object* parent) {
  Object& o = w.CreateObject(std::move(name), parent);
  o.AddComponent<RectTransform>();
  return o.AddComponent<Canvas>();
}

// Anchors and pivot keep their defaults. size goes into sizeDelta, which equals the real size only
// while both anchors coincide; spreading them later adds the parent's share.
RectTransform& MakeRect(Object& parent, std::string name, Vec2 anchoredPosition, Vec2 size) {
  Object& o = parent.world().CreateObject(std::move(name), &parent);
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchoredPosition = anchoredPosition;
  rt.sizeDelta = size;
  return rt;
}

}  // namespace engine
