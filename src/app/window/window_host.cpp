#include "app/window/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <numeric>
#include <ostream>
#include <string_view>
#include <unordered_map>
#if defined(__GLIBC__) && !defined(__EMSCRIPTEN__)
#include <malloc.h>
#endif

#include "app/command_line.h"
#include "app/scenario.h"
#include "app/window/audio_output.h"
#include "app/window/event_feed.h"
#include "app/window/overlay.h"
#include "app/window/scene_draw.h"
#include "app/window/thread_times.h"
#include "app/window/window_settings.h"
#include "app/window/window_size.h"
#include "game_registry.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/scene_data.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "render/demo_scene.h"
#include "render/font.h"
#include "render/gl.h"
#include "render/renderer.h"
#include "render/screenshot.h"
#include "render/ui_draw.h"

namespace app {
namespace {

// Accepts a whole number and nothing else. from_chars stops at the first character it cannot use,
// so "12a" fails because the end was not reached; an empty text and a value too big for int fail
// too. *out is left alone on failure.
bool ParseInt(std::string_view s, int* out) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  *out = v;
  return true;
}

// Splits at the first x, so "540x960" gives 540 and 960. *w may already be set when the second
// half fails, so look at the result first. Negative numbers pass here; the caller checks the
// range.
bool ParseSize(std::string_view s, int* w, int* h) {
  size_t x = s.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  return ParseInt(s.substr(0, x), w) && ParseInt(s.substr(x + 1), h);
}

double Seconds(Uint64 ticks) {
  return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

class Host {
 public:
  Host(engine::World& world, const WindowOptions& o) : world_(world), o_(o) {}
  ~Host() { Teardown(); }
  int Run();
  int RunScenario(GameContext& game, const std::string& file, std::ostream& out, std::ostream& err);
  // Size and fullscreen as the player left them (the windowed size while fullscreen).
  WindowSettings Settings() const;

 private:
  // One frame of Run, step by step.
  void PollEvents();
  void StepWorld(float dt);
  bool WriteLastFrame();
  void ReportStartup(std::chrono::steady_clock::time_point setupDone);
  void RecordBenchFrame(int frames, double workMs);
  void WaitForFrame(Uint64& next, Uint64 now);
  void ReleaseStartMemory();
  // What Run prints as it ends.
  void ReportPlayer();
  void ReportWindow();
  void ReportBench();
  void ScenarioFrame();
  bool Screenshot(const std::string& path, std::string* message);
  void UpdateTextInput();
  bool TypingKey(const SDL_Event& e) const;
  bool Setup();
  void Teardown();
  bool CreateContext();
  void HandleEvent(const SDL_Event& e);
  void DrawFrame();
  void PrintBreakdown(const std::map<std::string, LookFamily>& families);
  void SyncScreen();
  void PlaySounds();

  engine::World& world_;
  WindowOptions o_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  render::Renderer renderer_;
  render::Font font_;
  render::UiDrawer ui_;
  SceneDrawer scene_;
  Overlay overlay_;
  AudioOutput audio_;
  EventFeed feed_{world_};
  bool quit_ = false;
  bool sdlStarted_ = false;
  GLint samples_ = 0;  // multisampling of the frame (0: none)
  glm::ivec2 drawable_{1, 1};
  FrameFigures figures_;
  double demoTime_ = 0;
  double nextDemoCoin_ = 0;
  glm::ivec2 screenSent_{0, 0};
  glm::ivec2 windowed_{0, 0};  // the last size seen while not fullscreen
  bool textInput_ = false;
  bool scenarioMode_ = false;
  Uint64 nextScenarioFrame_ = 0;
  std::vector<double> benchMs_;
  double gpuMs_ = 0;
  double sumStep_ = 0, sumDraw_ = 0, sumGpu_ = 0;
  std::vector<int> benchDraws_;
  // Per bench frame: triangles drawn (scene and UI), the main thread's CPU time in the drawing.
  std::vector<int> benchTriangles_;
  double residentMb_ = -1;  // at the last frame
  double drawCpuMs_ = 0, sumDrawCpu_ = 0;
  std::vector<ThreadTime> benchThreadsStart_;
  int mainTid_ = 0;
  // For --startup-time: the context made, the renderer ready, font and audio opened, SDL started.
  std::chrono::steady_clock::time_point setupTimes_[4];
};

// Each attempt needs a new window, because the sample count and other GL attributes are settled
// when it is created. The first attempt with both window and context wins; the errors of the
// others are joined for the final message.
bool Host::CreateContext() {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // ES 3.0 first; desktop GL 4.3 and later also take "#version 300 es" shaders. Each with 4x
  // multisampling (smooth edges) when the driver offers it, else without.
  struct Try {
    int profile, major, minor, samples;
  };
  const Try tries[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, 4},
                       {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, 0},
                       {SDL_GL_CONTEXT_PROFILE_CORE, 4, 3, 4},
                       {SDL_GL_CONTEXT_PROFILE_CORE, 4, 3, 0}};
  std::string errors;
  for (const Try& t : tries) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, t.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, t.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, t.minor);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, t.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, t.samples);
    window_ = SDL_CreateWindow(o_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o_.width,
                               o_.height, flags);
    if (!window_) {  // no visual with these samples (X11 picks it with the window)
      errors += std::string(errors.empty() ? "" : "; ") + SDL_GetError();
      continue;
    }
    gl_ = SDL_GL_CreateContext(window_);
    if (gl_) break;
    errors += std::string(errors.empty() ? "" : "; ") + SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (!gl_) {
    std::fprintf(stderr, "window: cannot open a %dx%d window with OpenGL ES 3.0 nor desktop GL 4.3 (%s)\n",
                 o_.width, o_.height, errors.c_str());
    return false;
  }
  SDL_GL_MakeCurrent(window_, gl_);
  // Asks what the driver really gave, as it may differ from the samples requested.
  glGetIntegerv(GL_SAMPLES, &samples_);
  // Vsync where there is one; the loop caps the rate itself either way (Xvfb has none).
  SDL_GL_SetSwapInterval(o_.benchFrames > 0 ? 0 : 1);
  return true;
}

bool Host::Setup() {
  // The pictures and the font need no GL: made on workers while SDL, the window and the context
  // start (the driver's start is most of the wait for the first frame).
  renderer_.textures().SetSearchPaths(o_.textureDirs);
  if (!o_.demo) renderer_.textures().Prefetch(SceneDrawer::TextureNames(world_));
  std::string fontError;
  auto fontReady = std::async(std::launch::async, [this, &fontError] {
    if (!font_.Load(o_.fonts, &fontError)) return false;
    // The distance fields of the common glyphs, which the first frame's labels mostly use.
    for (char32_t c = U' '; c <= U'~'; ++c) font_.Get(c);
    return true;
  });
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // a finger is a finger, not also a mouse
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "window: SDL cannot start: %s\n", SDL_GetError());
    return false;
  }
  sdlStarted_ = true;
  setupTimes_[3] = std::chrono::steady_clock::now();
  if (!CreateContext()) return false;
  setupTimes_[0] = std::chrono::steady_clock::now();
  std::string error;
  if (!renderer_.Init(&error) || !ui_.Init(&font_, &error)) {
    std::fprintf(stderr, "window: %s\n", error.c_str());
    return false;
  }
  setupTimes_[1] = std::chrono::steady_clock::now();
  if (!fontReady.get()) std::fprintf(stderr, "window: %s; labels will not show\n", fontError.c_str());
  if (o_.audio && !audio_.Open(&error)) std::fprintf(stderr, "window: %s\n", error.c_str());
  setupTimes_[2] = std::chrono::steady_clock::now();
  overlay_.Init(window_, gl_);
  overlay_.SetVisible(o_.overlay);
  world_.onRender.Subscribe(this, "window-draw", [this] { DrawFrame(); });
  // Typed text only while a text field has the focus (and so, on phones, the on-screen keyboard
  // only then).
  SDL_StopTextInput();
  textInput_ = false;
  SyncScreen();
  return true;
}

// Follows the focused text field once per frame. The rect is sent each time, since the field may
// move, while input is started or stopped only when the focus comes or goes.
void Host::UpdateTextInput() {
  engine::InputField* field = engine::EventSystem::Of(world_).focusedField();
  bool want = field != nullptr;
  if (want && field)
    if (auto* rect = field->gameObject().GetComponent<engine::RectTransform>()) {
      // Where the text goes, so an on-screen keyboard or an input method does not cover it.
      engine::Rect r = rect->ScreenRect();
      glm::ivec2 win = WindowSize(window_);
      // Field rects are in drawable pixels with y up, and SDL wants window units with y down. A
      // 1080 by 1920 drawable in a 540 by 960 window gives a scale of 0.5, so a field whose top is
      // at 1820 starts at (1920 - 1820) * 0.5 = 50.
      float sx = static_cast<float>(win.x) / static_cast<float>(std::max(1, drawable_.x));
      float sy = static_cast<float>(win.y) / static_cast<float>(std::max(1, drawable_.y));
      SDL_Rect sr{static_cast<int>(r.min.x * sx),
                  static_cast<int>((static_cast<float>(drawable_.y) - r.max.y) * sy),
                  static_cast<int>(r.width() * sx), static_cast<int>(r.height() * sy)};
      SDL_SetTextInputRect(&sr);
    }
  if (want == textInput_) return;
  textInput_ = want;
  if (want)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

// While a text field has the focus, letters, digits, space and the arrows are typing: they must
// not also walk the player. Their releases still go through, so a key held before stays fair.
bool Host::TypingKey(const SDL_Event& e) const {
  if (e.type != SDL_KEYDOWN || !engine::EventSystem::Of(world_).focusedField()) return false;
  SDL_Scancode sc = e.key.keysym.scancode;
  // These keys keep their meaning while typing: Escape, Enter and Backspace go on towards the
  // game, F1 and F11 to the shortcuts in HandleEvent.
  switch (sc) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_BACKSPACE:
    case SDL_SCANCODE_F1:
    case SDL_SCANCODE_F11:
      return false;
    default:
      return true;
  }
}

WindowSettings Host::Settings() const {
  WindowSettings s;
  if (!window_) return s;
  s.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  // Asked now: a resize in the same moment as the quit never reached a frame.
  glm::ivec2 size = s.fullscreen ? windowed_ : WindowSize(window_);
  if (size.x <= 0 || size.y <= 0) size = glm::ivec2(o_.width, o_.height);
  s.width = std::clamp(size.x, kMinWindowSide, kMaxWindowSide);
  s.height = std::clamp(size.y, kMinWindowSide, kMaxWindowSide);
  return s;
}

// Undoes Setup from the top down: the drawing callback first, so nothing draws into a closing
// renderer, then the overlay, UI and renderer while their GL context exists, then the context, its
// window and SDL. Handles are tested and cleared, so a Setup that stopped halfway can be torn down
// as well.
void Host::Teardown() {
  world_.onRender.Unsubscribe(this, "window-draw");
  overlay_.Shutdown();
  audio_.Close();
  feed_.CloseControllers();
  if (gl_) {
    ui_.Shutdown();
    renderer_.Shutdown();
    SDL_GL_DeleteContext(gl_);
    gl_ = nullptr;
  }
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdlStarted_) SDL_Quit();
  sdlStarted_ = false;
}

// Offers the event in a fixed order: quitting, typing, the window's own keys, the overlay, and
// what is left goes to the feed. The first to take it ends the matter.
void Host::HandleEvent(const SDL_Event& e) {
  // The window's close button quits at any screen; the store commits as the host returns.
  if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
    quit_ = true;
    return;
  }
  if (TypingKey(e)) return;
  // A held key sends repeats; without this test, holding F11 would flip the window back and forth.
  if (e.type == SDL_KEYDOWN && !e.key.repeat) {
    if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
      // SDL_WINDOW_FULLSCREEN_DESKTOP contains the plain fullscreen bit, so this is true in either
      // fullscreen mode.
      bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
      SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      return;
    }
    if (e.key.keysym.scancode == SDL_SCANCODE_F1) {
      overlay_.Toggle();
      return;
    }
  }
  // The game hears about focus even when the overlay has the pointer.
  if (e.type != SDL_WINDOWEVENT && overlay_.ProcessEvent(e)) return;
  feed_.Feed(e);
}

// Runs before the step, so that the world lays itself out for the size about to be drawn. The feed
// gets the sizes each time, Input only when the drawable has changed.
void Host::SyncScreen() {
  drawable_ = DrawableSize(window_);
  // Kept only while windowed, so that Settings can return this size when the run ends fullscreen.
  if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) windowed_ = WindowSize(window_);
  feed_.SetSizes(WindowSize(window_), drawable_);
  if (drawable_ == screenSent_) return;
  screenSent_ = drawable_;
  // Stays 0 when SDL cannot tell the display's density, and is passed on like that.
  float dpi = 0.0f;
  float ddpi = 0, hdpi = 0, vdpi = 0;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, &hdpi, &vdpi) == 0 && ddpi > 0) dpi = ddpi;
  engine::Input::Of(world_).Resize(drawable_.x, drawable_.y, dpi);
}

void Host::PlaySounds() {
  // Drained even when audio is not open, so that events do not pile up in the world.
  for (const engine::SoundEvent& e : engine::Sounds(world_).Drain()) {
    if (!audio_.open()) continue;
    switch (e.kind) {
      case engine::SoundEvent::Kind::OneShot:
        audio_.PlayByName(e.clip, e.volume);
        break;
      case engine::SoundEvent::Kind::MusicStart: {
        // Music is the starting value and stands if the lookup below leaves it alone.
        render::Sound s = render::Sound::Music;
        render::SoundForClipName(e.clip, &s);
        // Only a looping clip plays as music. One that runs once stops the music and goes out as
        // an ordinary sound, at the same 0.45 share of the event's volume.
        if (e.loop) {
          audio_.PlayMusic(s, 0.45f * e.volume);
        } else {
          audio_.StopMusic();
          audio_.Play(s, 0.45f * e.volume);
        }
        break;
      }
      case engine::SoundEvent::Kind::MusicStop:
        audio_.StopMusic();
        break;
    }
  }
}

void Host::PrintBreakdown(const std::map<std::string, LookFamily>& families) {
  std::printf("breakdown: looks by family (looks, triangles; mesh | texture: looks)\n");
  for (const auto& [name, f] : families) {
    std::printf("breakdown:   %-40s %4d %6d ;", name.c_str(), f.looks, f.triangles);
    for (const auto& [b, n] : f.batches) std::printf(" %s: %d;", b.c_str(), n);
    std::printf("\n");
  }
  std::printf("breakdown: draw calls of the world (mesh | texture: instances, triangles)\n");
  for (const auto& b : renderer_.batches())
    std::printf("breakdown:   %s | %s%s%s%s: %d, %d\n", renderer_.MeshName(b.mesh).c_str(),
                renderer_.textures().NameOf(b.texture).c_str(), b.transparent ? " (blended)" : "",
                b.unlit ? " (unlit)" : "", b.culled ? (b.mirrored ? " (mirrored)" : "") : " (two-sided)",
                b.instances, b.triangles);
  std::printf("breakdown: draw calls of the canvases (texture, depth-tested: vertices)\n");
  for (const auto& d : ui_.draws())
    std::printf("breakdown:   %s%s: %zu vertices, %.0f pixels\n",
                d.shape     ? "rectangles"
                : d.texture ? renderer_.textures().NameOf(d.texture).c_str()
                            : "font",
                d.depth ? " (world)" : "", d.vertices, static_cast<double>(d.pixels));
  size_t all = 0;
  for (const auto& [n, b] : renderer_.textures().bytes()) {
    std::printf("breakdown: texture %s %.2f MB\n", n.c_str(), static_cast<double>(b) / 1048576.0);
    all += b;
  }
  std::printf("breakdown: textures %zu, %.2f MB in all\n", renderer_.textures().bytes().size(),
              static_cast<double>(all) / 1048576.0);
}

void Host::DrawFrame() {
  // A scenario whose window was closed runs its last command out without drawing.
  if (feed_.minimised() || (scenarioMode_ && quit_)) return;
  Uint64 t0 = SDL_GetPerformanceCounter();
  double cpu0 = o_.benchFrames > 0 ? CurrentThreadCpuMs() : 0;
  // The frame follows the window every frame: resized, fullscreen, back, moved to another display.
  drawable_ = DrawableSize(window_);
  // Where nothing is drawn (beyond the far plane) the colour of the casino's surround carpet.
  renderer_.BeginFrame(drawable_, {0.24f, 0.09f, 0.1f, 1});
  if (o_.demo) {
    render::DrawDemoScene(renderer_, ui_, demoTime_, drawable_);
  } else {
    SceneDrawOptions so;
    so.showTriggers = overlay_.showTriggers();
    std::map<std::string, LookFamily> breakdown;
    // The developer's breakdown of the benchmark's last frame (CASINO_DRAW_BREAKDOWN=1).
    bool report = o_.benchFrames > 0 && benchMs_.size() + 6 == static_cast<size_t>(o_.benchFrames) &&
                  std::getenv("CASINO_DRAW_BREAKDOWN");
    if (report) so.breakdown = &breakdown;
    scene_.Draw(world_, renderer_, ui_, drawable_, so);
    if (report) PrintBreakdown(breakdown);
  }
  figures_.drawCalls = renderer_.stats().drawCalls;
  figures_.instances = renderer_.stats().instances;
  figures_.particles = renderer_.stats().particles;
  figures_.uiDrawCalls = ui_.drawCalls();
  overlay_.Draw(&world_, figures_);
  figures_.drawMs = static_cast<float>(Seconds(SDL_GetPerformanceCounter() - t0) * 1000.0);
  if (o_.benchFrames > 0) {
    drawCpuMs_ = CurrentThreadCpuMs() - cpu0;
    // Benchmarks split the submission on the CPU from the rasterising the driver then does.
    Uint64 g0 = SDL_GetPerformanceCounter();
    glFinish();
    gpuMs_ = Seconds(SDL_GetPerformanceCounter() - g0) * 1000.0;
  }
}

int Host::Run() {
  if (!Setup()) return 1;
  auto setupDone = std::chrono::steady_clock::now();
  if (o_.demo && audio_.open()) audio_.PlayMusic();
  Uint64 last = SDL_GetPerformanceCounter();
  Uint64 nextFrame = last;
  int frames = 0;
  const int limit = o_.benchFrames > 0 ? o_.benchFrames : o_.frames;
  float dt = 1.0f / 60.0f;
  while (!quit_) {
    Uint64 frameStart = SDL_GetPerformanceCounter();
    PollEvents();
    if (quit_) break;
    SyncScreen();
    UpdateTextInput();
    StepWorld(dt);
    ++frames;
    bool last_frame = limit > 0 && frames >= limit;
    if (last_frame && !o_.screenshot.empty() && !WriteLastFrame()) return 1;
    if (!feed_.minimised()) SDL_GL_SwapWindow(window_);
    if (frames == 1 && o_.reportStartup) ReportStartup(setupDone);
    if (frames == 1) ReleaseStartMemory();
    Uint64 now = SDL_GetPerformanceCounter();
    RecordBenchFrame(frames, Seconds(now - frameStart) * 1000.0);
    if (last_frame || (o_.keepRunning && !o_.keepRunning())) {
      residentMb_ = ResidentMb();
      break;
    }
    // Cap at the game's frame rate; benchmarks run flat out.
    if (o_.benchFrames == 0) WaitForFrame(nextFrame, now);
    now = SDL_GetPerformanceCounter();
    dt = static_cast<float>(std::min(0.1, Seconds(now - last)));
    last = now;
    figures_.frameMs = dt * 1000.0f;
  }
  ReportPlayer();
  ReportWindow();
  if (o_.reportMemory && residentMb_ >= 0)
    std::fprintf(stderr, "memory: resident %.1f MB at the last frame, while the window and context were up\n",
                 residentMb_);
  if (o_.benchFrames > 0 && !benchMs_.empty()) ReportBench();
  return 0;
}

// The start's scratch memory back to the system once the first frame is up: the pictures and
// the font were made on workers, whose heap arenas glibc keeps after their buffers are freed
// (about 4 MB of a window's resident set).
void Host::ReleaseStartMemory() {
  renderer_.textures().DropPrepared();
#if defined(__GLIBC__) && !defined(__EMSCRIPTEN__)
  malloc_trim(0);
#endif
}

void Host::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

void Host::StepWorld(float dt) {
  Uint64 stepStart = SDL_GetPerformanceCounter();
  world_.Step(dt);
  PlaySounds();
  // The world's own work: the step less the drawing inside it (and the benchmark's raster wait).
  figures_.stepMs = static_cast<float>(Seconds(SDL_GetPerformanceCounter() - stepStart) * 1000.0 - gpuMs_) -
                    figures_.drawMs;
  if (o_.demo) {
    demoTime_ += dt;
    if (audio_.open() && demoTime_ >= nextDemoCoin_) {
      audio_.Play(render::Sound::Coin);
      nextDemoCoin_ = demoTime_ + 0.5;
    }
  }
}

// --screenshot: the last frame as a PNG, written before the swap.
bool Host::WriteLastFrame() {
  std::string error;
  int colours = 0;
  if (!render::SaveScreenshot(o_.screenshot, drawable_.x, drawable_.y, &error, &colours)) {
    std::fprintf(stderr, "window: %s\n", error.c_str());
    return false;
  }
  std::printf("screenshot: %s %dx%d, %d colours\n", o_.screenshot.c_str(), drawable_.x, drawable_.y, colours);
  std::fflush(stdout);
  return true;
}

void Host::ReportStartup(std::chrono::steady_clock::time_point setupDone) {
  auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  auto shown = std::chrono::steady_clock::now();
  std::fprintf(stderr,
               "startup: first frame shown %.0f ms after start (casino loaded %.0f ms, window and GL "
               "%.0f ms: SDL %.0f, window and context %.0f, renderer %.0f, font and audio %.0f, rest %.0f; "
               "first frame %.0f ms)\n",
               ms(o_.started, shown), ms(o_.started, o_.gameLoaded), ms(o_.gameLoaded, setupDone),
               ms(o_.gameLoaded, setupTimes_[3]), ms(setupTimes_[3], setupTimes_[0]),
               ms(setupTimes_[0], setupTimes_[1]), ms(setupTimes_[1], setupTimes_[2]),
               ms(setupTimes_[2], setupDone), ms(setupDone, shown));
}

// Benchmark figures of one frame; `workMs` is its time before the pacing wait.
void Host::RecordBenchFrame(int frames, double workMs) {
  if (o_.benchFrames > 0 && frames == 5) {
    mainTid_ = CurrentThreadId();
    benchThreadsStart_ = ReadThreadTimes();
  }
  if (o_.benchFrames > 0 && frames > 5) {  // the first frames compile shaders
    benchMs_.push_back(workMs);
    sumDrawCpu_ += drawCpuMs_;
    benchTriangles_.push_back(renderer_.stats().triangles + ui_.vertexCount() / 3);
    sumStep_ += figures_.stepMs;
    sumDraw_ += figures_.drawMs;
    sumGpu_ += gpuMs_;
    benchDraws_.push_back(figures_.drawCalls + figures_.uiDrawCalls);
  }
}

// Waits until `next` advanced by one frame at the game's frame rate; a frame that fell behind
// restarts the count from `now` instead of trying to catch up.
void Host::WaitForFrame(Uint64& next, Uint64 now) {
  int target = world_.time().targetFrameRate > 0 ? world_.time().targetFrameRate : 60;
  next += SDL_GetPerformanceFrequency() / static_cast<Uint64>(target);
  if (next < now) next = now;
  while ((now = SDL_GetPerformanceCounter()) < next) {
    double left = Seconds(next - now) * 1000.0;
    SDL_Delay(left > 1.5 ? static_cast<Uint32>(left - 1.0) : 0);
  }
}

void Host::ReportPlayer() {
  // Where the player ended up, for scripts that steer it (the window test's drag).
  for (engine::Object* root : world_.Roots()) {
    std::vector<engine::Object*> todo{root};
    while (!todo.empty()) {
      engine::Object* o = todo.back();
      todo.pop_back();
      if (o->destroyed()) continue;
      if (o->CompareTag("Player")) {
        engine::Vec3 p = o->position();
        std::printf("window: player at %.3f %.3f %.3f\n", static_cast<double>(p.x), static_cast<double>(p.y),
                    static_cast<double>(p.z));
        todo.clear();
        root = nullptr;
        break;
      }
      for (engine::Object* c : o->children()) todo.push_back(c);
    }
    if (!root) break;
  }
}

void Host::ReportWindow() {
  // What the last frame was drawn at, for scripts that resize or toggle fullscreen.
  glm::ivec2 win = WindowSize(window_);
  glm::ivec2 sdl;
  SDL_GetWindowSize(window_, &sdl.x, &sdl.y);
  std::printf(
      "window: frame %dx%d, window %dx%d, %s, msaa %s%s\n", drawable_.x, drawable_.y, win.x, win.y,
      (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) ? "fullscreen" : "windowed",
      samples_ > 0 ? (std::to_string(samples_) + "x").c_str() : "off",
      sdl == win
          ? ""
          : (" (SDL takes it for " + std::to_string(sdl.x) + "x" + std::to_string(sdl.y) + ")").c_str());
}

void Host::ReportBench() {
  std::vector<double> sorted = benchMs_;
  std::sort(sorted.begin(), sorted.end());
  double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
  double p95 = sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
  int maxDraws = *std::max_element(benchDraws_.begin(), benchDraws_.end());
  auto n = static_cast<double>(sorted.size());
  std::printf(
      "bench: %zu frames at %dx%d: mean %.2f ms (%.0f fps), p95 %.2f ms; world step %.2f ms, draw submit "
      "%.2f ms, "
      "raster %.2f ms; draw calls max %d (%s)\n",
      sorted.size(), drawable_.x, drawable_.y, mean, 1000.0 / mean, p95, sumStep_ / n, sumDraw_ / n,
      sumGpu_ / n, maxDraws, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  // Wall time hides where it went: the submission is mostly waiting inside the driver, and the
  // rasterising runs on the driver's threads.
  double tris = std::accumulate(benchTriangles_.begin(), benchTriangles_.end(), 0.0) / n;
  int maxTris = *std::max_element(benchTriangles_.begin(), benchTriangles_.end());
  std::printf("bench: draw submit CPU %.2f ms of its %.2f ms wall; triangles mean %.0f, max %d\n",
              sumDrawCpu_ / n, sumDraw_ / n, tris, maxTris);
  std::printf("bench: resident %.1f MB at the last frame (window and context up)\n", residentMb_);
  std::vector<ThreadGroup> groups = ThreadCpuBetween(benchThreadsStart_, ReadThreadTimes(), mainTid_);
  if (!groups.empty()) {
    double total = 0;
    for (const auto& g : groups) total += g.cpuMs;
    std::printf("bench: CPU per frame %.2f ms in all: %s\n", total / n,
                FormatThreadGroups(groups, n).c_str());
  }
}

// Draws again because the last frame has been swapped away and the back buffer no longer holds it
// for certain. message receives either the result or the error.
bool Host::Screenshot(const std::string& path, std::string* message) {
  // The picture of the game as it stands: drawn again, not stepped.
  DrawFrame();
  int colours = 0;
  std::string error;
  if (!render::SaveScreenshot(path, drawable_.x, drawable_.y, &error, &colours)) {
    *message = error;
    return false;
  }
  *message = "screenshot: " + path + " " + std::to_string(drawable_.x) + "x" + std::to_string(drawable_.y) +
             ", " + std::to_string(colours) + " colours";
  return true;
}

// Inside each step of a scenario, after the frame is drawn: show it, hear the window, keep pace.
void Host::ScenarioFrame() {
  PlaySounds();
  if (quit_) return;  // closed: the script stops at its next line, without waiting on frames
  if (!feed_.minimised()) SDL_GL_SwapWindow(window_);
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  if (quit_) return;
  SyncScreen();
  UpdateTextInput();
  Uint64 now = SDL_GetPerformanceCounter();
  if (nextScenarioFrame_ == 0) nextScenarioFrame_ = now;
  WaitForFrame(nextScenarioFrame_, now);
}

// The runner steps the world, and the window takes part only through onRender. Returns 1 if the
// window cannot be set up, otherwise the runner's code.
int Host::RunScenario(GameContext& game, const std::string& file, std::ostream& out, std::ostream& err) {
  if (!Setup()) return 1;
  // From now on DrawFrame does nothing once the window has been closed.
  scenarioMode_ = true;
  // Drawing happens inside the step (frame step 7); the rest of a real frame follows it.
  world_.onRender.Subscribe(this, "window-scenario-frame", [this] { ScenarioFrame(); });
  // ScenarioFrame swaps what DrawFrame has just drawn, so the subscription above must stay behind
  // the "window-draw" one made in Setup.
  ScenarioRunner runner(game, out, err);
  runner.AddCommand(
      "screenshot", "screenshot PATH",
      "write the picture as it stands as a PNG (window only: casino --window WxH --scenario FILE)",
      [this, &err](ScenarioRunner& r, const ScenarioRunner::Line& l) {
        // A missing path is a mistake in the script and throws, while a picture that cannot be
        // written counts as a failed expectation of that line.
        if (l.rest.empty()) throw ScenarioError(ScenarioRunner::Where(l) + ": screenshot needs a PATH");
        std::string message;
        if (!Screenshot(l.rest, &message))
          r.ExpectFailed(l, "a screenshot written to " + l.rest, message);
        else
          err << message << "\n";
      });
  runner.stopRequested = [this] { return quit_; };
  int code = runner.RunFile(file);
  // Teardown removes only "window-draw", so this subscription has to go here, while the Host still
  // exists.
  world_.onRender.Unsubscribe(this, "window-scenario-frame");
  return code;
}

}  // namespace

bool ParseWindowArgs(std::vector<std::string>& args, WindowOptions& o, std::string* error) {
  std::vector<std::string> rest;
  auto fail = [&](const std::string& msg) {
    if (error) *error = msg;
    return false;
  };
  // The same rules as the headless host's flags (FlagReader).
  FlagReader f(args);
  std::string value;
  while (f.Next()) {
    const std::string& flag = f.name();
    if (flag == "--window") {
      if (!f.Value("a size like 540x960", &value, error)) return false;
      int w = 0, h = 0;
      if (!ParseSize(value, &w, &h) || w < kMinWindowSide || h < kMinWindowSide || w > kMaxWindowSide ||
          h > kMaxWindowSide)
        return fail("--window: \"" + value + "\" is not a size like 540x960 (64 to 8192 each side)");
      o.width = w;
      o.height = h;
      o.sizeGiven = true;
    } else if (flag == "--fullscreen") {
      if (!f.Switch(error)) return false;
      o.fullscreen = true;
      o.fullscreenGiven = true;
    } else if (flag == "--screenshot") {
      if (!f.Value("a file path", &o.screenshot, error)) return false;
    } else if (flag == "--frames") {
      if (!f.Count("a number of frames", &o.frames, error)) return false;
      for (auto& a : f.Used()) rest.push_back(a);  // shared with the headless host
    } else if (flag == "--bench-frames") {
      if (!f.Count("a number of frames", &o.benchFrames, error)) return false;
    } else if (flag == "--font") {
      std::string font;
      if (!f.Value("a .ttf path", &font, error)) return false;
      o.fonts.insert(o.fonts.begin(), font);
    } else if (flag == "--no-audio") {
      if (!f.Switch(error)) return false;
      o.audio = false;
    } else if (flag == "--overlay") {
      if (!f.Switch(error)) return false;
      o.overlay = true;
    } else if (flag == "--render-demo") {
      if (!f.Switch(error)) return false;
      o.demo = true;
    } else if (flag == "--startup-time") {
      if (!f.Switch(error)) return false;
      o.reportStartup = true;
    } else if (flag == "--render-scene") {
      if (!f.Value("a scene file", &o.sceneFile, error)) return false;
    } else {
      rest.push_back(f.arg());
    }
  }
  if (!o.screenshot.empty() && o.frames == 0 && o.benchFrames == 0)
    return fail("--screenshot needs --frames N (the frame to capture)");
  args = std::move(rest);
  return true;
}

std::string WindowArgsHelp() {
  return HelpLine("--window WxH", "window size in pixels (default 540x960, portrait)") +
         HelpLine("--fullscreen", "start fullscreen (F11 toggles)") +
         HelpLine("--frames N", "stop after N frames") +
         HelpLine("--screenshot PATH", "with --frames: save the last frame as a PNG") +
         HelpLine("--bench-frames N", "draw N frames flat out and print frame time and draw calls") +
         HelpLine("--font PATH", "TrueType font for labels (default DejaVu Sans)") +
         HelpLine("--no-audio", "no sound") +
         HelpLine("--overlay", "show the developer overlay (F1 toggles)") +
         HelpLine("--render-demo", "draw the renderer's test scene") +
         HelpLine("--render-scene FILE", "load a scene file and show it (checking looks)") +
         HelpLine("--startup-time", "print how long the start took once the first frame shows");
}

// Gets the world and options ready for a window run: a scene preview replaces the world's objects,
// and a player's run takes up the saved window settings and stores them afterwards. Returns 2 if
// the scene file does not load, otherwise what Run returns.
int RunWindowHost(engine::World& world, const WindowOptions& options) {
  if (!options.sceneFile.empty()) {
    engine::SceneRegistry registry;
    RegisterAllComponents(registry);
    // A preview shows that scene alone: whatever the world held is taken away first.
    for (engine::Object* root : world.Roots()) world.Destroy(root);
    try {
      engine::SceneLoader loader(world, registry);
      loader.LoadFile(options.sceneFile);
    } catch (const engine::SceneError& e) {
      std::fprintf(stderr, "casino: %s\n", e.what());
      return 2;
    }
  }
  // A player's run keeps the window as it was left; scripted and measured runs keep their own.
  const bool keep =
      options.frames == 0 && options.benchFrames == 0 && !options.demo && options.sceneFile.empty();
  std::string settingsPath = keep ? WindowSettingsPath(world.store().Path()) : "";
  // A copy, because the saved settings are merged into it and the caller's options are const.
  WindowOptions o = options;
  if (!settingsPath.empty()) {
    std::string warning;
    WindowSettings kept = LoadWindowSettings(settingsPath, &warning);
    if (!warning.empty()) std::fprintf(stderr, "window: %s\n", warning.c_str());
    // Size and fullscreen are settled separately: --window 800x600 alone still takes fullscreen
    // from the saved settings.
    if (!o.sizeGiven) o.width = kept.width, o.height = kept.height;
    if (!o.fullscreenGiven) o.fullscreen = kept.fullscreen;
  }
  Host host(world, o);
  int code = host.Run();
  // Settings asks the open window, so this must happen before host goes out of scope. A failed
  // save is reported but does not change the returned code.
  if (!settingsPath.empty() && code == 0) {
    std::string error;
    if (!SaveWindowSettings(settingsPath, host.Settings(), &error))
      std::fprintf(stderr, "window: %s\n", error.c_str());
  }
  return code;
}

int RunWindowScenario(GameContext& game, const WindowOptions& options, const std::string& scenarioFile,
                      std::ostream& out, std::ostream& err) {
  Host host(*game.world, options);
  return host.RunScenario(game, scenarioFile, out, err);
}

}  // namespace app
