#pragma once
// The developer overlay (Dear ImGui, toggled with F1, hidden by default): frame timing and
// draw counts, the object tree, the store's keys, and the counts of routines, scheduled calls
// and tweens. Never part of the player's picture unless toggled.
#include <SDL.h>

#include <array>
#include <cstddef>

namespace engine {
class World;
}

namespace app {

struct FrameFigures {
  float frameMs = 0;  // whole frame, wall clock
  float stepMs = 0;   // world step without drawing
  float drawMs = 0;   // submitting and drawing
  int drawCalls = 0;
  int instances = 0;
  int uiDrawCalls = 0;
  int particles = 0;
};

class Overlay {
 public:
  ~Overlay();
  bool Init(SDL_Window* window, void* glContext);
  void Shutdown();
  bool visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  void Toggle() { visible_ = !visible_; }
  // True when the overlay takes the event (pointer over its window, typing in it).
  bool ProcessEvent(const SDL_Event& e);
  void Draw(engine::World* world, const FrameFigures& f);
  // Trigger volumes are drawn by the scene drawer when this is on.
  bool showTriggers() const { return visible_ && showTriggers_; }

 private:
  bool ready_ = false;
  bool visible_ = false;
  bool showTriggers_ = true;
  std::array<float, 120> history_{};
  size_t historyPos_ = 0;
};

}  // namespace app
