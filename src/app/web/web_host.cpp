// The browser host: the same game, renderer and shaders as the window, on emscripten's html5.h
// and WebGL2. A requestAnimationFrame loop steps the world in real time as the window does
// (capped at 0.1 s a frame, at the game's target frame rate); touches and the mouse become the
// same pointers the joystick and the widgets read, keys the same keys; a hidden page pauses the
// game and a shown one resumes it; the canvas follows the device's pixels and its orientation.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "analytics/local_adapters.h"
#include "app/command_line.h"
#include "app/game_context.h"
#include "app/scenario.h"
#include "app/web/web_audio.h"
#include "app/web/web_page.h"
#include "app/window/scene_draw.h"
#include "platform/audio.h"
#include "platform/browser_store.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "render/font.h"
#include "render/gl.h"
#include "render/renderer.h"
#include "render/ui_draw.h"

namespace app::web {
namespace {

constexpr const char* kCanvas = "#canvas";
// Phones with 3x screens fill nine times the pixels of their CSS size: the frame is drawn at
// most at twice the CSS size, which is as sharp as the eye tells at arm's length.
constexpr double kMaxPixelRatio = 2.0;

engine::Key KeyOfCode(const char* code) {
  using engine::Key;
  std::string c = code;
  if (c.size() == 4 && c.rfind("Key", 0) == 0 && c[3] >= 'A' && c[3] <= 'Z')
    return static_cast<Key>(static_cast<int>(Key::A) + (c[3] - 'A'));
  if (c.size() == 6 && c.rfind("Digit", 0) == 0 && c[5] >= '0' && c[5] <= '9')
    return static_cast<Key>(static_cast<int>(Key::Num0) + (c[5] - '0'));
  if (c.size() >= 2 && c[0] == 'F' && c.size() <= 3) {
    int n = std::atoi(c.c_str() + 1);
    if (n >= 1 && n <= 12) return static_cast<Key>(static_cast<int>(Key::F1) + (n - 1));
  }
  static const std::unordered_map<std::string, Key> named = {{"ArrowUp", Key::Up},
                                                             {"ArrowDown", Key::Down},
                                                             {"ArrowLeft", Key::Left},
                                                             {"ArrowRight", Key::Right},
                                                             {"Space", Key::Space},
                                                             {"Enter", Key::Enter},
                                                             {"NumpadEnter", Key::Enter},
                                                             {"Escape", Key::Escape},
                                                             {"Backspace", Key::Backspace},
                                                             {"Tab", Key::Tab},
                                                             {"Backquote", Key::Backquote},
                                                             {"Delete", Key::Delete},
                                                             {"Home", Key::Home},
                                                             {"End", Key::End},
                                                             {"ShiftLeft", Key::LeftShift},
                                                             {"ShiftRight", Key::RightShift},
                                                             {"ControlLeft", Key::LeftCtrl},
                                                             {"ControlRight", Key::RightCtrl},
                                                             {"BrowserBack", Key::Escape}};
  auto it = named.find(c);
  return it == named.end() ? Key::Unknown : it->second;
}

class Host {
 public:
  int Start();
  // What a player sees, for the page's own checks (window.casinoInspect): the frame, the
  // player's position, the shown buttons with their labels and places on the page (CSS pixels),
  // the save's entries and state, the last log lines.
  std::string Inspect() const;

 private:
  static EM_BOOL OnFrame(double time, void* self) { return static_cast<Host*>(self)->Frame(time); }
  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    return static_cast<Host*>(self)->Touch(type, e);
  }
  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    return static_cast<Host*>(self)->Mouse(type, e);
  }
  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    return static_cast<Host*>(self)->KeyEvent(type, e);
  }
  static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    static_cast<Host*>(self)->SetHidden(e->hidden != 0);
    return EM_FALSE;
  }
  static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* self) {
    static_cast<Host*>(self)->ReleasePointers();
    return EM_FALSE;
  }
  static EM_BOOL OnContextLost(int, const void*, void* self) {
    static_cast<Host*>(self)->contextLost_ = true;
    return EM_TRUE;
  }

  bool OpenGame();
  bool OpenGraphics();
  void HookInput();
  EM_BOOL Frame(double time);
  EM_BOOL Touch(int type, const EmscriptenTouchEvent* e);
  EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e);
  EM_BOOL KeyEvent(int type, const EmscriptenKeyboardEvent* e);
  void SetHidden(bool hidden);
  void ReleasePointers();
  void SyncCanvas();
  glm::vec2 ToScreen(double cssX, double cssY) const;
  void Draw();
  void PlaySounds();

  PageStorage storage_;
  VibrationHaptics haptics_;
  std::unique_ptr<GameContext> game_;
  engine::BrowserStore* store_ = nullptr;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl_ = 0;
  render::Renderer renderer_;
  render::Font font_;
  render::UiDrawer ui_;
  SceneDrawer scene_;
  glm::ivec2 drawable_{1, 1};
  glm::dvec2 css_{1, 1};
  glm::ivec2 screenSent_{0, 0};
  double lastTime_ = -1;
  bool hidden_ = false;
  bool contextLost_ = false;
  int frames_ = 0;
  double stepMs_ = 0;
  bool mouseHeld_ = false;
  glm::vec2 mousePos_{0};
  struct Finger {
    int id;
    glm::vec2 pos;
  };
  std::unordered_map<long, Finger> fingers_;
  int nextFinger_ = 1;
};

bool Host::OpenGame() {
  // The save as the page read it from IndexedDB before the game started.
  nlohmann::json saved = nlohmann::json::parse(SavedState(), nullptr, false);
  if (saved.is_discarded() || !saved.is_object()) saved = nlohmann::json::object();
  const bool readOnly = saved.value("readOnly", false);
  engine::Log openLog;
  auto store = std::make_unique<engine::BrowserStore>(storage_, openLog, "the browser's storage", readOnly);
  size_t loaded = 0;
  if (saved.contains("entries") && saved["entries"].is_array())
    for (const auto& e : saved["entries"]) {
      // Only what the native save holds: a text key with an integer or a text.
      if (!e.is_array() || e.size() != 2 || !e[0].is_string()) continue;
      const std::string key = e[0].get<std::string>();
      if (e[1].is_number_integer())
        store->Load(key, engine::KvStore::Value(e[1].get<int>()));
      else if (e[1].is_string())
        store->Load(key, engine::KvStore::Value(e[1].get<std::string>()));
      else
        continue;
      ++loaded;
    }
  store_ = store.get();
  SetAnsweredStore(store_);

  analytics::UseLocalAdapters("", true, 0);
  if (auto* sink = analytics::CurrentLocalSink())
    sink->SetLineHandler([](const std::string& line) { AnalyticsLine(line); });

  GameOptions o;
  o.seed = 1;
  o.store = std::move(store);
  o.assetsDir = "/assets";
  o.echoLog = true;
  o.homeScreen = true;  // a player's start, as in the window
  try {
    game_ = std::make_unique<GameContext>(std::move(o));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "casino: the scene could not be built: %s\n", e.what());
    ShowBanner(std::string("The game could not start: ") + e.what());
    SetAnsweredStore(nullptr);
    return false;
  }
  store_->UseLog(game_->log());
  game_->log().SetCapacity(2000);
  for (const auto& line : openLog.Lines()) game_->log().Write(line);
  game_->log().Info("store: " + std::to_string(loaded) + " saved entries read from the browser's storage");
  if (readOnly) {
    game_->log().Write("store: the game is open in another tab; this one plays without saving");
    ShowBanner("The game is open in another tab: this tab does not save.");
  }
  if (std::string why = saved.value("error", ""); !why.empty()) {
    game_->log().Write("store: the browser's storage could not be opened (" + why +
                       "); retrying as the game saves");
  }
  engine::SetHaptics(&haptics_);
  return true;
}

bool Host::OpenGraphics() {
  EmscriptenWebGLContextAttributes a;
  emscripten_webgl_init_context_attributes(&a);
  a.majorVersion = 2;  // WebGL2: OpenGL ES 3.0, the renderer's "#version 300 es" shaders
  a.minorVersion = 0;
  a.alpha = EM_FALSE;
  a.depth = EM_TRUE;
  a.stencil = EM_FALSE;
  a.antialias = EM_TRUE;
  a.preserveDrawingBuffer = EM_FALSE;
  a.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  gl_ = emscripten_webgl_create_context(kCanvas, &a);
  if (gl_ <= 0) {
    std::fprintf(stderr, "web: this browser gives no WebGL2 context (%d)\n", static_cast<int>(gl_));
    ShowBanner("This browser cannot show the game: it has no WebGL2.");
    return false;
  }
  emscripten_webgl_make_context_current(gl_);
  std::string error;
  if (!renderer_.Init(&error) || !ui_.Init(&font_, &error)) {
    std::fprintf(stderr, "web: %s\n", error.c_str());
    ShowBanner("The game could not start its renderer: " + error);
    return false;
  }
  if (!font_.Load({"/fonts/DejaVuSans.ttf", "/fonts/DejaVuSans-Bold.ttf"}, &error))
    std::fprintf(stderr, "web: %s; labels will not show\n", error.c_str());
  game_->world->onRender.Subscribe(this, "web-draw", [this] { Draw(); });
  emscripten_set_webglcontextlost_callback(kCanvas, this, EM_TRUE, OnContextLost);
  SyncCanvas();
  return true;
}

void Host::HookInput() {
  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, OnMouse);
  // Moves and the release anywhere on the page: a drag may leave the canvas.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_keypress_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnBlur);
}

int Host::Start() {
  if (!OpenGame() || !OpenGraphics()) return 1;
  HookInput();
  emscripten_request_animation_frame_loop(OnFrame, this);
  return 0;
}

void Host::SyncCanvas() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  double ratio = std::min(kMaxPixelRatio, std::max(1.0, emscripten_get_device_pixel_ratio()));
  css_ = {std::max(1.0, w), std::max(1.0, h)};
  glm::ivec2 px(std::max(1, static_cast<int>(std::lround(css_.x * ratio))),
                std::max(1, static_cast<int>(std::lround(css_.y * ratio))));
  if (px != drawable_) {
    emscripten_set_canvas_element_size(kCanvas, px.x, px.y);
    drawable_ = px;
  }
  if (drawable_ == screenSent_) return;
  screenSent_ = drawable_;
  // 96 CSS pixels to the inch, as browsers count them.
  engine::Input::Of(*game_->world).Resize(drawable_.x, drawable_.y, static_cast<float>(96.0 * ratio));
}

glm::vec2 Host::ToScreen(double cssX, double cssY) const {
  // Event positions are CSS pixels from the canvas' top left; the game's are frame pixels from
  // the bottom left.
  double sx = drawable_.x / css_.x, sy = drawable_.y / css_.y;
  return {static_cast<float>(cssX * sx), static_cast<float>(drawable_.y - cssY * sy)};
}

EM_BOOL Host::Touch(int type, const EmscriptenTouchEvent* e) {
  engine::Input& in = engine::Input::Of(*game_->world);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    glm::vec2 px = ToScreen(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
    auto it = fingers_.find(t.identifier);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      if (it == fingers_.end()) it = fingers_.emplace(t.identifier, Finger{nextFinger_++, px}).first;
      it->second.pos = px;
      in.PointerDown(it->second.id, px);
    } else if (it != fingers_.end()) {
      it->second.pos = px;
      if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        in.PointerMove(it->second.id, px);
      } else {
        in.PointerUp(it->second.id, px);
        fingers_.erase(it);
      }
    }
  }
  return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL Host::Mouse(int type, const EmscriptenMouseEvent* e) {
  engine::Input& in = engine::Input::Of(*game_->world);
  if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
  glm::vec2 px = ToScreen(static_cast<double>(e->targetX), static_cast<double>(e->targetY));
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      mouseHeld_ = true;
      mousePos_ = px;
      in.PointerDown(engine::Input::kMousePointer, px);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      if (!mouseHeld_) return EM_FALSE;
      mousePos_ = px;
      in.PointerMove(engine::Input::kMousePointer, px);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (!mouseHeld_) return EM_FALSE;
      mouseHeld_ = false;
      mousePos_ = px;
      in.PointerUp(engine::Input::kMousePointer, px);
      return EM_TRUE;
    default:
      return EM_FALSE;
  }
}

EM_BOOL Host::KeyEvent(int type, const EmscriptenKeyboardEvent* e) {
  engine::Input& in = engine::Input::Of(*game_->world);
  const bool typing = engine::EventSystem::Of(*game_->world).focusedField() != nullptr;
  if (type == EMSCRIPTEN_EVENT_KEYPRESS) {
    // Typed characters, only while a text field has the focus.
    if (typing && std::strlen(e->key) > 0 && std::strlen(e->key) <= 4 && !e->ctrlKey && !e->metaKey)
      in.TypeText(e->key);
    return typing ? EM_TRUE : EM_FALSE;
  }
  engine::Key k = KeyOfCode(e->code);
  if (k == engine::Key::Unknown || e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;
  // While typing, letters, digits, space and the arrows write text: they must not walk the
  // player too (their releases still go through).
  const bool control = k == engine::Key::Escape || k == engine::Key::Enter || k == engine::Key::Backspace;
  if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
    if (e->repeat) return EM_TRUE;
    if (typing && !control) return EM_FALSE;  // the keypress that follows types it
    in.KeyDown(k);
  } else {
    in.KeyUp(k);
  }
  return EM_TRUE;  // arrows and space do not scroll the page
}

void Host::ReleasePointers() {
  // A finger or button held when the page goes away never sends its release: let go now, so the
  // joystick does not keep walking the player.
  engine::Input& in = engine::Input::Of(*game_->world);
  if (mouseHeld_) in.PointerUp(engine::Input::kMousePointer, mousePos_);
  mouseHeld_ = false;
  for (const auto& [id, f] : fingers_) in.PointerUp(f.id, f.pos);
  fingers_.clear();
}

void Host::SetHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  if (hidden) ReleasePointers();
  game_->world->onPause.Raise(hidden);
  Audio().Suspend(hidden);
  // The page may be closed for good while hidden: what the last frame wrote goes out now.
  if (hidden) game_->store().Commit();
  lastTime_ = -1;  // the time away is not game time
}

void Host::PlaySounds() {
  for (const engine::SoundEvent& e : engine::Sounds(*game_->world).Drain()) {
    switch (e.kind) {
      case engine::SoundEvent::Kind::OneShot:
        Audio().PlayByName(e.clip, e.volume);
        break;
      case engine::SoundEvent::Kind::MusicStart: {
        render::Sound s = render::Sound::Music;
        render::SoundForClipName(e.clip, &s);
        if (e.loop) {
          Audio().PlayMusic(s, 0.45f * e.volume);
        } else {
          Audio().StopMusic();
          Audio().Play(s, 0.45f * e.volume);
        }
        break;
      }
      case engine::SoundEvent::Kind::MusicStop:
        Audio().StopMusic();
        break;
    }
  }
}

void Host::Draw() {
  if (contextLost_) return;
  renderer_.BeginFrame(drawable_, {0.24f, 0.09f, 0.1f, 1});
  scene_.Draw(*game_->world, renderer_, ui_, drawable_, SceneDrawOptions{});
}

EM_BOOL Host::Frame(double time) {
  if (hidden_) return EM_TRUE;
  // Faster screens (90, 120 Hz) step at the game's own rate: a callback that comes early waits.
  int target = game_->world->time().targetFrameRate > 0 ? game_->world->time().targetFrameRate : 60;
  double period = 1000.0 / target;
  if (lastTime_ >= 0 && time - lastTime_ < 0.75 * period) return EM_TRUE;
  float dt = lastTime_ < 0 ? 1.0f / static_cast<float>(target)
                           : static_cast<float>(std::min(0.1, (time - lastTime_) / 1000.0));
  lastTime_ = time;
  SyncCanvas();
  double t0 = emscripten_get_now();
  game_->world->Step(dt);
  PlaySounds();
  // The frame's own work on the main thread (the step with its draw calls), smoothed, for the
  // page's figures; the browser rasterises after it, elsewhere.
  stepMs_ += (emscripten_get_now() - t0 - stepMs_) * 0.05;
  if (++frames_ == 1) FirstFrameShown(time);
  return EM_TRUE;
}

std::string Host::Inspect() const {
  nlohmann::json j;
  if (!game_) return "{}";
  engine::World& w = *game_->world;
  j["frame"] = w.time().frameCount;
  j["time"] = w.time().time;
  j["hidden"] = hidden_;
  j["stepMs"] = stepMs_;
  j["drawable"] = {drawable_.x, drawable_.y};
  j["css"] = {css_.x, css_.y};
  j["player"] = nullptr;
  // The player, and the shown pads a player walks to (by their trigger tags).
  nlohmann::json pads = nlohmann::json::object();
  std::vector<engine::Object*> todo = w.Roots();
  while (!todo.empty()) {
    engine::Object* o = todo.back();
    todo.pop_back();
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    engine::Vec3 p = o->position();
    if (o->CompareTag("Player")) j["player"] = {p.x, p.y, p.z};
    for (const char* tag : {"MachineUnlock", "MachineCollect", "ExchangeUnlock"})
      if (o->CompareTag(tag)) pads[tag].push_back({{"path", o->Path()}, {"at", {p.x, p.y, p.z}}});
    for (engine::Object* c : o->children()) todo.push_back(c);
  }
  j["pads"] = pads;
  nlohmann::json buttons = nlohmann::json::array();
  const double sx = css_.x / drawable_.x, sy = css_.y / drawable_.y;
  for (engine::Button* b : w.FindAll<engine::Button>(false)) {
    if (!b->gameObject().activeInHierarchy() || !b->IsInteractable()) continue;
    auto* rect = b->gameObject().GetComponent<engine::RectTransform>();
    if (!rect) continue;
    std::string label;
    for (const engine::Text* t : b->gameObject().GetComponentsInChildren<engine::Text>(false))
      if (t->gameObject().activeInHierarchy() && !t->PlainText().empty()) {
        label = t->PlainText();
        break;
      }
    engine::Rect r = rect->ScreenRect();
    engine::Vec2 c = r.center();
    buttons.push_back({{"text", label},
                       {"path", b->gameObject().Path()},
                       {"x", c.x * sx},
                       {"y", (drawable_.y - c.y) * sy},
                       {"w", r.width() * sx},
                       {"h", r.height() * sy}});
  }
  j["buttons"] = buttons;
  nlohmann::json store = nlohmann::json::object();
  for (const auto& [k, v] : w.store().Entries()) {
    if (const int* i = std::get_if<int>(&v))
      store[k] = *i;
    else
      store[k] = std::get<std::string>(v);
  }
  j["store"] = store;
  j["save"] = {
      {"readOnly", store_->readOnly()}, {"failing", store_->failing()}, {"unsaved", store_->UnsavedCount()}};
  const auto& lines = w.log().Lines();
  nlohmann::json log = nlohmann::json::array();
  for (size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i) log.push_back(lines[i]);
  j["log"] = log;
  j["audio"] = Audio().unlocked();
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Host& TheHost() {
  static Host host;  // lives for the page's life: the loop and the callbacks hold it
  return host;
}

}  // namespace
}  // namespace app::web

extern "C" EMSCRIPTEN_KEEPALIVE char* casino_inspect() {
  std::string text = app::web::TheHost().Inspect();
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;  // the page frees it
}

namespace {

// clang-format off
EM_JS(void, casino_scenario_done, (int code, const char* out, const char* err), {
  if (Module.casinoScenarioDone) Module.casinoScenarioDone(code, UTF8ToString(out), UTF8ToString(err));
});
// clang-format on

// A page opened with ?scenario=URL runs that script as the headless host does (seed 1, a save of
// its own in the page's memory, never the player's), reports it, and shows no game.
int RunPageScenario(const std::string& file) {
  std::ostringstream out, err;
  std::error_code ec;
  std::filesystem::remove_all("/tmp/scenario", ec);
  std::vector<std::string> args = {"--headless", "--seed", "1", "--save", "/tmp/scenario/save.db",
                                   "--scenario", file};
  int code = app::RunHeadlessMain(args, out, err);
  casino_scenario_done(code, out.str().c_str(), err.str().c_str());
  return code;
}

}  // namespace

int main() {
  std::error_code ec;
  if (std::filesystem::is_regular_file("/scenario.txt", ec)) return RunPageScenario("/scenario.txt");
  // The page stays up after main returns: the animation frame loop goes on.
  return app::web::TheHost().Start();
}
