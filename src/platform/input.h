#pragma once
// Input built from events. The hosts push pointer (finger or mouse), key, gamepad, text and
// resize events as they arrive; the queue is delivered at frame step 1 (World::onInput): pointer
// events go to the UI widgets (ui.h), and keys and the gamepad's left stick make a stick vector
// that steers like the on-screen joystick.
//
// Screen coordinates are pixels with the origin at the bottom-left corner and y growing upwards
// (a finger moving up the screen has a growing y). The window host converts SDL's top-left
// coordinates when it pushes; the renderer flips back when it draws.
#include <deque>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/events.h"
#include "platform/math.h"

namespace engine {

class World;

// The screen the game is shown on (the window, or the headless host's pretend phone).
struct Screen {
  Screen() = default;
  explicit Screen(World&) {}
  static Screen& Of(World& w);

  int width = 1080;
  int height = 1920;
  float dpi = 160.0f;  // 160 is the baseline density at which one point is one pixel
  // Pixels along each edge that a notch, rounded corners or a system bar cover: left, bottom,
  // right, top. None on a desktop window.
  Vec4 safeInsets{0.0f};
  Vec2 size() const { return Vec2(static_cast<float>(width), static_cast<float>(height)); }
  // The screen less its insets, in pixels (bottom-left origin).
  Vec2 safeMin() const;
  Vec2 safeSize() const;
};

// clang-format off
enum class Key {
  Unknown,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Up, Down, Left, Right,
  Space, Enter, Escape, Backspace, Tab, Backquote, Delete, Home, End,
  LeftShift, RightShift, LeftCtrl, RightCtrl,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
// clang-format on

enum class GamepadAxis { LeftX = 0, LeftY = 1, RightX = 2, RightY = 3 };

struct InputEvent {
  enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, GamepadAxis, Text, Resize };
  Type type = Type::PointerMove;
  int pointerId = 0;    // a finger's id; the mouse is Input::kMousePointer
  Vec2 position{0.0f};  // screen pixels, bottom-left origin, y up
  Key key = Key::Unknown;
  GamepadAxis axis = GamepadAxis::LeftX;
  float value = 0.0f;         // axis value in [-1, 1]; LeftY/RightY are positive when pushed up
  std::string text;           // typed characters (UTF-8)
  int width = 0, height = 0;  // Resize
  float dpi = 0.0f;           // Resize; 0 keeps the current density
};

// One pointer's state as of this frame's delivery.
struct PointerState {
  int id = 0;
  Vec2 position{0.0f};
  Vec2 pressPosition{0.0f};
  bool held = false;
  bool pressedThisFrame = false;
  bool releasedThisFrame = false;
};

class Input {
 public:
  static constexpr int kMousePointer = -1;
  // Gamepad sticks rest slightly off centre; below this they read as 0.
  static constexpr float kGamepadDeadZone = 0.15f;

  explicit Input(World& world);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  static Input& Of(World& w);

  // ---- host side: queued, delivered at frame step 1 ----
  void Push(InputEvent e);
  void PointerDown(int id, Vec2 px);
  void PointerMove(int id, Vec2 px);
  void PointerUp(int id, Vec2 px);
  void KeyDown(Key k);
  void KeyUp(Key k);
  void SetGamepadAxis(GamepadAxis axis, float value);
  void TypeText(std::string utf8);
  void Resize(int width, int height, float dpi = 0.0f);
  size_t pending() const { return queue_.size(); }

  // Lets go of every held pointer, key and stick at the next delivery, as if each had been
  // released where it is. The app losing focus does this (World::onPause): a window that never
  // hears a key come up must not walk on by itself.
  void ReleaseAll() { releaseAll_ = true; }

  // A scripted stick (scenario runner): while held it replaces the keys and the gamepad.
  void HoldStick(Vec2 direction);
  void ReleaseStick();
  bool stickHeld() const { return scripted_.has_value(); }

  // ---- game side: state as of this frame's step 1 ----
  bool GetKey(Key k) const { return keysHeld_.count(k) != 0; }
  bool GetKeyDown(Key k) const { return keysDown_.count(k) != 0; }
  bool GetKeyUp(Key k) const { return keysUp_.count(k) != 0; }
  float GetAxis(GamepadAxis a) const { return axes_[static_cast<int>(a)]; }

  // The primary pointer: the mouse or the first finger down (what a one-finger game reads).
  bool GetPointerDown() const { return primaryDown_; }
  bool GetPointer() const { return primaryHeld_; }
  bool GetPointerUp() const { return primaryUp_; }
  Vec2 pointerPosition() const { return primaryPos_; }
  // Every pointer seen this frame (held ones and those released this frame).
  const std::vector<PointerState>& pointers() const { return pointers_; }
  const PointerState* pointer(int id) const;

  // WASD/arrows, else the gamepad's left stick, else the scripted stick; length at most 1.
  Vec2 stick() const;

  // Raised once per frame after the queue was delivered (the joystick reads the stick here).
  Event<> onDelivered;
  // Every event as it is delivered, after the UI saw pointer events (text fields, overlay).
  Event<const InputEvent&> onEvent;

  // Delivers the queue now (frame step 1 calls it; tests may too).
  void Deliver();

 private:
  void PushPointer(InputEvent::Type type, int id, Vec2 px);
  void Apply(const InputEvent& e);
  PointerState& Track(int id);

  World& world_;
  std::deque<InputEvent> queue_;
  std::unordered_set<Key> keysHeld_, keysDown_, keysUp_;
  float axes_[4] = {0, 0, 0, 0};
  std::optional<Vec2> scripted_;
  bool releaseAll_ = false;
  std::vector<PointerState> pointers_;
  int primaryId_ = 0;
  bool hasPrimary_ = false;
  bool primaryDown_ = false, primaryHeld_ = false, primaryUp_ = false;
  Vec2 primaryPos_{0.0f};
};

}  // namespace engine
