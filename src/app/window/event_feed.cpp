/*
 * Feed sorts SDL events into pointer, key, text and stick calls on the world's Input, or into
 * SetPaused. Between events it remembers what is needed to pair them: whether the left button is
 * held, which fingers are down and under which id, and the paused and minimised flags. Pausing
 * lets go of the held pointers, so their later moves and releases find no match and are dropped.
 * SetSizes has to be called at the start and after each resize, because positions are scaled by
 * the sizes it stores.
 */
#include "app/window/event_feed.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/world.h"

namespace app {

EventFeed::~EventFeed() {
  CloseControllers();
}

void EventFeed::CloseControllers() {
  for (auto* p : pads_) SDL_GameControllerClose(p);
  // Emptied so that a second call, such as the destructor's after an explicit one, closes nothing
  // twice.
  pads_.clear();
}

void EventFeed::SetSizes(glm::ivec2 window, glm::ivec2 drawable) {
  // At least 1 each way, so ToScreen never divides by zero when a window reports no size.
  window_ = glm::max(window, glm::ivec2(1));
  drawable_ = glm::max(drawable, glm::ivec2(1));
}

// Scales to pixels and flips y. With a window of 800x600 and a drawable of 1600x1200, the point
// (100, 50) becomes (200, 1200 - 100) = (200, 1100).
glm::vec2 EventFeed::ToScreen(float wx, float wy) const {
  float sx = static_cast<float>(drawable_.x) / static_cast<float>(window_.x);
  float sy = static_cast<float>(drawable_.y) / static_cast<float>(window_.y);
  return {wx * sx, static_cast<float>(drawable_.y) - wy * sy};
}

void EventFeed::SetPaused(bool paused) {
  // Minimising can also bring a focus loss; the repeat stops here, so onPause is raised once per
  // change.
  if (paused == paused_) return;
  paused_ = paused;
  // A finger or button held when the window goes away never sends its release: let go now, so
  // the joystick does not keep walking the player while the game is in the background.
  if (paused) ReleasePointers();
  // Raised after the releases, so listeners run when Input has already been told of them.
  world_.onPause.Raise(paused);
}

void EventFeed::ReleasePointers() {
  engine::Input& in = engine::Input::Of(world_);
  // No release position is known, so the last one seen is used, here and for the fingers.
  if (mouseHeld_) in.PointerUp(engine::Input::kMousePointer, mousePos_);
  mouseHeld_ = false;
  for (const auto& [sdlId, f] : fingers_) in.PointerUp(f.id, f.pos);
  fingers_.clear();
}

engine::Key EventFeed::KeyOf(SDL_Scancode sc) {
  using engine::Key;
  // SDL numbers the letters in sequence, so an offset is enough: B is 1 past A in both enums. This
  // and the next two ranges rely on engine::Key keeping the same unbroken order.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    // SDL places 0 after 9, outside the range handled above.
    case SDL_SCANCODE_0:
      return Key::Num0;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Enter;
    case SDL_SCANCODE_ESCAPE:
    // Android's back button arrives as this scancode and acts as Escape.
    case SDL_SCANCODE_AC_BACK:
      return Key::Escape;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_GRAVE:
      return Key::Backquote;
    case SDL_SCANCODE_DELETE:
      return Key::Delete;
    case SDL_SCANCODE_HOME:
      return Key::Home;
    case SDL_SCANCODE_END:
      return Key::End;
    case SDL_SCANCODE_LSHIFT:
      return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
      return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL:
      return Key::RightCtrl;
    default:
      return Key::Unknown;
  }
}

void EventFeed::Feed(const SDL_Event& e) {
  engine::Input& in = engine::Input::Of(world_);
  switch (e.type) {
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          SetPaused(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // Focus alone does not resume a minimised window; the restore event clears the flag
          // first and then resumes.
          if (!minimised_) SetPaused(false);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimised_ = true;
          SetPaused(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          minimised_ = false;
          SetPaused(false);
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      SetPaused(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetPaused(false);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL can also report touches as mouse events. They are skipped because the finger events
      // below already cover them, and one touch would otherwise press twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouseHeld_ = true;
      mousePos_ = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      in.PointerDown(engine::Input::kMousePointer, mousePos_);
      break;
    case SDL_MOUSEMOTION:
      // Hovering is not passed on: moves reach Input only while the left button is held.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld_) break;
      mousePos_ = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      in.PointerMove(engine::Input::kMousePointer, mousePos_);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseHeld_) break;
      mouseHeld_ = false;
      mousePos_ = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      in.PointerUp(engine::Input::kMousePointer, mousePos_);
      break;
    // SDL's touch y runs from 0 at the top to 1 at the bottom, hence the flip: at a drawable
    // height of 1200, y = 0.25 becomes 0.75 * 1200 = 900.
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are fractions of the window; ids are made small and stable per touch.
      glm::vec2 px(e.tfinger.x * static_cast<float>(drawable_.x),
                   (1.0f - e.tfinger.y) * static_cast<float>(drawable_.y));
      auto it = fingers_.find(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        // A second down for a finger already listed keeps its id. The counter is not wound back,
        // so a new touch does not take over the id of one that has ended.
        if (it == fingers_.end()) it = fingers_.emplace(e.tfinger.fingerId, Finger{nextFinger_++, px}).first;
        it->second.pos = px;
        in.PointerDown(it->second.id, px);
      } else if (it != fingers_.end()) {
        // Only a finger still listed gets here; one let go by a pause has lost its entry, so its
        // late move or release does nothing.
        it->second.pos = px;
        if (e.type == SDL_FINGERMOTION) {
          in.PointerMove(it->second.id, px);
        } else {
          in.PointerUp(it->second.id, px);
          fingers_.erase(it);
        }
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key gives one KeyDown, not a stream of them; repeated characters still arrive
      // through SDL_TEXTINPUT.
      if (e.key.repeat) break;
      engine::Key k = KeyOf(e.key.keysym.scancode);
      if (k == engine::Key::Unknown) break;
      if (e.type == SDL_KEYDOWN) {
        in.KeyDown(k);
      } else {
        in.KeyUp(k);
      }
      break;
    }
    case SDL_TEXTINPUT:
      in.TypeText(e.text.text);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // For this event, which is a device index, as SDL_GameControllerOpen expects, not an
      // instance id. SDL sends axis and button events only for opened controllers, so the handle
      // is kept until CloseControllers.
      if (SDL_GameController* p = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(p);
      break;
    case SDL_CONTROLLERAXISMOTION: {
      // The axis runs from -32768 to 32767, so the lowest value divides to just under -1 and needs
      // the clamp.
      float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          in.SetGamepadAxis(engine::GamepadAxis::LeftX, v);
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          in.SetGamepadAxis(engine::GamepadAxis::LeftY, -v);
          break;  // up is +
        case SDL_CONTROLLER_AXIS_RIGHTX:
          in.SetGamepadAxis(engine::GamepadAxis::RightX, v);
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
          in.SetGamepadAxis(engine::GamepadAxis::RightY, -v);
          break;
        default:
          break;
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      // The d-pad steers like the arrow keys; A confirms like Enter.
      engine::Key k = engine::Key::Unknown;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          k = engine::Key::Up;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          k = engine::Key::Down;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          k = engine::Key::Left;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          k = engine::Key::Right;
          break;
        case SDL_CONTROLLER_BUTTON_A:
          k = engine::Key::Enter;
          break;
        default:
          break;
      }
      // Buttons without a mapping above stop here, so Input never receives Unknown.
      if (k == engine::Key::Unknown) break;
      if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        in.KeyDown(k);
      } else {
        in.KeyUp(k);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace app
