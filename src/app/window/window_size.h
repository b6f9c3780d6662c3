#pragma once
// The size a window really has on screen, as the display server sees it.
#include <SDL.h>

#include <glm/glm.hpp>

namespace app {

// The window's drawable size in pixels. SDL reports the display's size as soon as fullscreen is
// asked for, but under a plain X server (no window manager) nobody grants the request and the
// window keeps its size: drawing at SDL's size would crop the frame. So under X11 the server is
// asked; elsewhere SDL's answer stands.
glm::ivec2 DrawableSize(SDL_Window* window);
// The same for the window's size in window coordinates (pointer positions).
glm::ivec2 WindowSize(SDL_Window* window);

}  // namespace app
