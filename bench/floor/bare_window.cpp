// The floor for the window's start and memory: a bare SDL2 window with an OpenGL ES 3.0 context
// and the game's multisampling, which clears and swaps, and does nothing else. It prints how long
// it took from main to the first frame shown and, after --frames N, its resident set.
// Usage: bare_window [--window WxH] [--samples N] [--frames N]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

double ResidentMb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  double mb = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmRSS:", 6) == 0) mb = std::atof(line + 6) / 1024.0;
  std::fclose(f);
  return mb;
}

}  // namespace

int main(int argc, char** argv) {
  auto start = std::chrono::steady_clock::now();
  int w = 1280, h = 720, samples = 4, frames = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--window" && std::sscanf(argv[i + 1], "%dx%d", &w, &h) == 2) continue;
    if (flag == "--samples")
      samples = std::atoi(argv[i + 1]);
    else if (flag == "--frames")
      frames = std::max(1, std::atoi(argv[i + 1]));
    else {
      std::fprintf(stderr, "bare_window: unknown flag %s\n", argv[i]);
      return 2;
    }
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
  SDL_Window* window =
      SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_OPENGL);
  SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!gl) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  using ClearColor = void (*)(float, float, float, float);
  using Clear = void (*)(unsigned);
  auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
  auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
  if (!clearColor || !clear) {
    std::fprintf(stderr, "bare_window: no glClear\n");
    return 1;
  }
  SDL_GL_SetSwapInterval(0);
  for (int f = 1; f <= frames; ++f) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    clearColor(0.24f, 0.09f, 0.1f, 1.0f);
    clear(0x00004000u | 0x00000100u);  // colour and depth
    SDL_GL_SwapWindow(window);
    if (f == 1) {
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      std::printf("bare: first frame shown %.0f ms after start\n", ms);
    }
  }
  std::printf("bare: resident %.1f MB after %d frames\n", ResidentMb(), frames);
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
