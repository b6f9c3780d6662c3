#pragma once
// Turns SDL events into the platform's input queue and the app's pause notifications: mouse and
// fingers become pointers in the game's screen pixels (origin bottom left, y up), keys and the
// gamepad become keys and stick axes, focus and minimising pause and resume. No window needed,
// so tests feed it events directly.
#include <SDL.h>

#include <glm/glm.hpp>
#include <unordered_map>
#include <vector>

namespace engine {
class World;
enum class Key;
}  // namespace engine

namespace app {

class EventFeed {
 public:
  explicit EventFeed(engine::World& world) : world_(world) {}
  ~EventFeed();
  EventFeed(const EventFeed&) = delete;
  EventFeed& operator=(const EventFeed&) = delete;

  // Window size (event coordinates) and drawable size (pixels); they differ on high-density
  // screens.
  void SetSizes(glm::ivec2 window, glm::ivec2 drawable);
  void Feed(const SDL_Event& e);

  bool paused() const { return paused_; }
  // Before SDL shuts down.
  void CloseControllers();
  bool minimised() const { return minimised_; }

  static engine::Key KeyOf(SDL_Scancode sc);

 private:
  void SetPaused(bool paused);
  glm::vec2 ToScreen(float windowX, float windowY) const;
  void ReleasePointers();

  engine::World& world_;
  glm::ivec2 window_{1, 1}, drawable_{1, 1};
  bool paused_ = false;
  bool minimised_ = false;
  bool mouseHeld_ = false;
  glm::vec2 mousePos_{0.0f};
  struct Finger {
    int id;
    glm::vec2 pos;
  };
  std::unordered_map<SDL_FingerID, Finger> fingers_;
  int nextFinger_ = 1;
  std::vector<SDL_GameController*> pads_;
};

}  // namespace app
