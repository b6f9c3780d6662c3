#include "app/window/window_size.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

namespace app {

namespace {

// The X window's size, when the window is on X11. libX11 is already loaded by SDL; it is looked
// up, not linked, so builds without X11 still link.
bool X11Size(SDL_Window* window, glm::ivec2* out) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  using GetAttributes = int (*)(Display*, ::Window, XWindowAttributes*);
  static GetAttributes get = [] {
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    return lib ? reinterpret_cast<GetAttributes>(dlsym(lib, "XGetWindowAttributes")) : nullptr;
  }();
  XWindowAttributes a;
  if (!get || !get(info.info.x11.display, info.info.x11.window, &a) || a.width <= 0 || a.height <= 0)
    return false;
  *out = glm::ivec2(a.width, a.height);
  return true;
#else
  (void)window;
  (void)out;
  return false;
#endif
}

}  // namespace

glm::ivec2 DrawableSize(SDL_Window* window) {
  glm::ivec2 size(1, 1);
  SDL_GL_GetDrawableSize(window, &size.x, &size.y);
  glm::ivec2 x11;
  if (X11Size(window, &x11)) {
    // X11 has no separate drawable scale: its window pixels are the drawable's.
    glm::ivec2 win(1, 1);
    SDL_GetWindowSize(window, &win.x, &win.y);
    if (win == size) size = x11;
  }
  return glm::max(size, glm::ivec2(1));
}

glm::ivec2 WindowSize(SDL_Window* window) {
  glm::ivec2 size(1, 1);
  SDL_GetWindowSize(window, &size.x, &size.y);
  glm::ivec2 x11;
  if (X11Size(window, &x11)) size = x11;
  return glm::max(size, glm::ivec2(1));
}

}  // namespace app
