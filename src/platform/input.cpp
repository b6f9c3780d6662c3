/*
 * Queues host events and turns them into per-frame input state. The push methods only append to
 * the queue; when the world raises onInput, Deliver clears the last frame's edges, applies the
 * queued events in order, performs any requested release and raises onDelivered. Apply updates the
 * pointer, key, axis or screen state, passes presses, drags and releases to the EventSystem, and
 * then raises onEvent. Game code reads the resulting state, which holds until the next delivery.
 */
#include "platform/input.h"

#include <algorithm>
#include <cmath>

#include "platform/ui.h"
#include "platform/world.h"

namespace engine {

Screen& Screen::Of(World& w) {
  return w.Service<Screen>();
}

Vec2 Screen::safeMin() const {
  return glm::max(Vec2(safeInsets.x, safeInsets.y), Vec2(0.0f));
}

Vec2 Screen::safeSize() const {
  Vec2 hi = glm::max(Vec2(safeInsets.z, safeInsets.w), Vec2(0.0f));
  // At least one pixel remains on each axis, however large the insets. A 1080 by 1920 screen with
  // 60 covered at the bottom and 90 at the top gives 1080 by 1770.
  return glm::max(size() - safeMin() - hi, Vec2(1.0f));
}

Input::Input(World& world) : world_(world) {
  // Input is not a component, so these subscriptions are not dropped on their own; the destructor
  // has to remove them before `this` goes away.
  world_.onInput.Subscribe(this, "Input", [this] { Deliver(); });
  world_.onPause.Subscribe(this, "Input", [this](bool paused) {
    if (paused) ReleaseAll();
  });
}

Input::~Input() {
  world_.onInput.UnsubscribeAll(this);
  world_.onPause.UnsubscribeAll(this);
}

Input& Input::Of(World& w) {
  return w.Service<Input>();
}

void Input::Push(InputEvent e) {
  queue_.push_back(std::move(e));
}

void Input::PushPointer(InputEvent::Type type, int id, Vec2 px) {
  InputEvent e;
  e.type = type;
  e.pointerId = id;
  e.position = px;
  Push(std::move(e));
}

void Input::PointerDown(int id, Vec2 px) {
  PushPointer(InputEvent::Type::PointerDown, id, px);
}

void Input::PointerMove(int id, Vec2 px) {
  PushPointer(InputEvent::Type::PointerMove, id, px);
}

void Input::PointerUp(int id, Vec2 px) {
  PushPointer(InputEvent::Type::PointerUp, id, px);
}

void Input::KeyDown(Key k) {
  InputEvent e;
  e.type = InputEvent::Type::KeyDown;
  e.key = k;
  Push(std::move(e));
}

void Input::KeyUp(Key k) {
  InputEvent e;
  e.type = InputEvent::Type::KeyUp;
  e.key = k;
  Push(std::move(e));
}

void Input::SetGamepadAxis(GamepadAxis axis, float value) {
  InputEvent e;
  e.type = InputEvent::Type::GamepadAxis;
  e.axis = axis;
  e.value = value;
  Push(std::move(e));
}

void Input::TypeText(std::string utf8) {
  InputEvent e;
  e.type = InputEvent::Type::Text;
  e.text = std::move(utf8);
  Push(std::move(e));
}

void Input::Resize(int width, int height, float dpi) {
  InputEvent e;
  e.type = InputEvent::Type::Resize;
  e.width = width;
  e.height = height;
  e.dpi = dpi;
  Push(std::move(e));
}

void Input::HoldStick(Vec2 direction) {
  float len = glm::length(direction);
  // Only longer vectors are scaled down to length 1; shorter ones keep their partial tilt.
  scripted_ = len > 1.0f ? direction / len : direction;
}

void Input::ReleaseStick() {
  scripted_.reset();
}

const PointerState* Input::pointer(int id) const {
  for (const auto& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

// Finds or adds the pointer's entry. The reference lasts only until pointers_ next grows or is
// pruned.
PointerState& Input::Track(int id) {
  for (auto& p : pointers_)
    if (p.id == id) return p;
  PointerState s;
  s.id = id;
  pointers_.push_back(s);
  return pointers_.back();
}

Vec2 Input::stick() const {
  // A scripted stick wins even when it is zero, so holding (0, 0) blocks both keys and gamepad.
  if (scripted_) return *scripted_;
  Vec2 keys(0.0f);
  if (GetKey(Key::D) || GetKey(Key::Right)) keys.x += 1.0f;
  if (GetKey(Key::A) || GetKey(Key::Left)) keys.x -= 1.0f;
  if (GetKey(Key::W) || GetKey(Key::Up)) keys.y += 1.0f;
  if (GetKey(Key::S) || GetKey(Key::Down)) keys.y -= 1.0f;
  // W with D gives (1, 1), scaled to about (0.71, 0.71) so diagonals are no faster. Opposite keys
  // cancel to zero, and the gamepad is then read.
  if (keys != Vec2(0.0f)) return glm::normalize(keys);
  Vec2 pad(axes_[0], axes_[1]);
  float len = glm::length(pad);
  // The dead zone applies to the length, not to each axis: (0.1, 0.1) is about 0.14 long and reads
  // as zero. Past it the value is not rescaled.
  if (len < kGamepadDeadZone) return Vec2(0.0f);
  return len > 1.0f ? pad / len : pad;
}

void Input::Apply(const InputEvent& e) {
  EventSystem& ui = EventSystem::Of(world_);
  switch (e.type) {
    case InputEvent::Type::PointerDown: {
      PointerState& p = Track(e.pointerId);
      // This leaves only the switch, so onEvent is still raised for the ignored press.
      if (p.held) break;  // a second down without an up: keep the first press
      p.held = true;
      p.pressedThisFrame = true;
      p.position = p.pressPosition = e.position;
      // Later fingers do not take over while a primary is held. Once it lifts, a finger already
      // down is not promoted; the next new press becomes primary.
      if (!hasPrimary_) {
        hasPrimary_ = true;
        primaryId_ = e.pointerId;
        primaryDown_ = primaryHeld_ = true;
        primaryPos_ = e.position;
      }
      ui.PointerDown(e.pointerId, e.position);
      break;
    }
    case InputEvent::Type::PointerMove: {
      PointerState& p = Track(e.pointerId);
      p.position = e.position;
      if (hasPrimary_ && primaryId_ == e.pointerId) primaryPos_ = e.position;
      // A mouse moving with no button down is hover only.
      if (p.held) ui.PointerMove(e.pointerId, e.position);
      break;
    }
    case InputEvent::Type::PointerUp: {
      PointerState& p = Track(e.pointerId);
      if (!p.held) break;
      p.held = false;
      p.releasedThisFrame = true;
      p.position = e.position;
      if (hasPrimary_ && primaryId_ == e.pointerId) {
        hasPrimary_ = false;
        primaryHeld_ = false;
        primaryUp_ = true;
        primaryPos_ = e.position;
      }
      ui.PointerUp(e.pointerId, e.position);
      break;
    }
    case InputEvent::Type::KeyDown:
      // Only a key not yet held makes a down edge, so repeated KeyDown events from a held key add
      // none. A tap within one batch sets both edges and leaves the key not held.
      if (keysHeld_.insert(e.key).second) keysDown_.insert(e.key);
      break;
    case InputEvent::Type::KeyUp:
      if (keysHeld_.erase(e.key)) keysUp_.insert(e.key);
      break;
    case InputEvent::Type::GamepadAxis:
      axes_[static_cast<int>(e.axis)] = std::clamp(e.value, -1.0f, 1.0f);
      break;
    case InputEvent::Type::Text:
      break;
    case InputEvent::Type::Resize: {
      Screen& s = Screen::Of(world_);
      // Sizes and density that are not positive keep their current values.
      if (e.width > 0) s.width = e.width;
      if (e.height > 0) s.height = e.height;
      if (e.dpi > 0.0f) s.dpi = e.dpi;
      break;
    }
  }
  onEvent.Raise(e);
}

void Input::Deliver() {
  // Last frame's edges end; pointers released last frame are forgotten.
  keysDown_.clear();
  keysUp_.clear();
  primaryDown_ = primaryUp_ = false;
  // Runs before the new batch, so a released pointer stays listed for the frame of its release.
  pointers_.erase(
      std::remove_if(pointers_.begin(), pointers_.end(), [](const PointerState& p) { return !p.held; }),
      pointers_.end());
  for (auto& p : pointers_) p.pressedThisFrame = p.releasedThisFrame = false;
  // Handlers may push more events (a test tapping from a click handler): those wait a frame.
  std::deque<InputEvent> batch;
  batch.swap(queue_);
  for (const InputEvent& e : batch) Apply(e);
  // Comes after the batch, so presses that arrived in it are released too. The flag is cleared
  // first, so a handler asking again gets its release at the next delivery.
  if (releaseAll_) {
    releaseAll_ = false;
    // The releases are collected before being applied because Apply erases from keysHeld_, which
    // must not happen while looping over it.
    std::vector<InputEvent> ups;
    for (const auto& p : pointers_)
      if (p.held) {
        InputEvent e;
        e.type = InputEvent::Type::PointerUp;
        e.pointerId = p.id;
        e.position = p.position;
        ups.push_back(e);
      }
    for (Key k : keysHeld_) {
      InputEvent e;
      e.type = InputEvent::Type::KeyUp;
      e.key = k;
      ups.push_back(e);
    }
    // Each event keeps its default value of 0, which centres the axis. A scripted stick is left as
    // it is.
    for (int a = 0; a < 4; ++a) {
      InputEvent e;
      e.type = InputEvent::Type::GamepadAxis;
      e.axis = static_cast<GamepadAxis>(a);
      ups.push_back(e);
    }
    for (const InputEvent& e : ups) Apply(e);
  }
  onDelivered.Raise();
}

}  // namespace engine
