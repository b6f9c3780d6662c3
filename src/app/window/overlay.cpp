/*
 * Draws a Dear ImGui developer window over the game with frame timings, world counters, the object
 * tree and the store's entries. Init has to succeed first; after that the caller offers events to
 * ProcessEvent, whose true result means ImGui wants the event, and calls Draw once per frame.
 * While the overlay is hidden, events pass by and Draw only records the frame time. Built without
 * CASINO_HAS_IMGUI, Init returns false and the same recording is all that Draw does.
 */
#include "app/window/overlay.h"

#include <algorithm>
#include <functional>
#include <string>
#include <variant>

#include "platform/routine.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/world.h"

#if CASINO_HAS_IMGUI
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#endif

namespace app {

Overlay::~Overlay() {
  Shutdown();
}

bool Overlay::Init(SDL_Window* window, void* glContext) {
#if CASINO_HAS_IMGUI
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the player's working directory
  ImGui::StyleColorsDark();
  if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext)) return false;
  // This line heads ImGui's shaders, so the GL context must accept GLSL ES 3.00.
  if (!ImGui_ImplOpenGL3_Init("#version 300 es")) {
    ImGui_ImplSDL2_Shutdown();
    return false;
  }
  // Set only once both backends are up; the other methods test it before touching ImGui.
  ready_ = true;
  return true;
#else
  (void)window;
  (void)glContext;
  return false;
#endif
}

void Overlay::Shutdown() {
#if CASINO_HAS_IMGUI
  // Also makes a second call harmless, such as the destructor's after an explicit Shutdown. The
  // teardown runs in the reverse order of Init and deletes GL objects, so the GL context must
  // still be current.
  if (!ready_) return;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  ready_ = false;
#endif
}

bool Overlay::ProcessEvent(const SDL_Event& e) {
#if CASINO_HAS_IMGUI
  if (!ready_ || !visible_) return false;
  ImGui_ImplSDL2_ProcessEvent(&e);
  // ImGui sees the event whatever is returned. The capture flags date from its last NewFrame, so
  // they answer for the previous frame's layout.
  const ImGuiIO& io = ImGui::GetIO();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
      return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return io.WantCaptureKeyboard;
    default:
      return false;
  }
#else
  (void)e;
  return false;
#endif
}

void Overlay::Draw(engine::World* world, const FrameFigures& f) {
  // Recorded before the visibility test, so the graph already has data when the window is opened.
  // The position keeps counting up and the remainder picks the slot, overwriting the oldest time
  // once the ring is full.
  history_[historyPos_++ % history_.size()] = f.frameMs;
#if CASINO_HAS_IMGUI
  if (!ready_ || !visible_) return;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(8, 70), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(360, 420), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.85f);
  if (ImGui::Begin("Developer (F1)")) {
    // Over the frames seen so far (the history starts empty).
    size_t n = std::min(historyPos_, history_.size());
    float avg = 0;
    for (size_t i = 0; i < n; ++i) avg += history_[i];
    avg /= static_cast<float>(std::max<size_t>(1, n));
    // The rate comes from the average, not from this frame: 20 ms gives 1000 / 20 = 50 fps.
    ImGui::Text("frame %.2f ms (avg %.2f, %.0f fps)", static_cast<double>(f.frameMs),
                static_cast<double>(avg), avg > 0 ? 1000.0 / static_cast<double>(avg) : 0.0);
    ImGui::Text("step %.2f ms  draw %.2f ms", static_cast<double>(f.stepMs), static_cast<double>(f.drawMs));
    // The offset is the next slot to be written, which holds the oldest time in a full ring, so
    // the plot runs from oldest to newest. The scale is fixed at 0 to 40 ms to keep frames
    // comparable.
    ImGui::PlotLines("##ft", history_.data(), static_cast<int>(history_.size()),
                     static_cast<int>(historyPos_ % history_.size()), nullptr, 0.0f, 40.0f, ImVec2(-1, 40));
    ImGui::Text("draw calls %d (+%d ui)  instances %d  particles %d", f.drawCalls, f.uiDrawCalls, f.instances,
                f.particles);
    if (world) {
      ImGui::Separator();
      ImGui::Text("frame %lld  t %.2f s  objects %zu", static_cast<long long>(world->time().frameCount),
                  world->time().time, world->ObjectCount());
      ImGui::Text("routines %zu  scheduled calls %zu  tweens %zu", world->routines().RunningCount(),
                  world->routines().InvokeCount(), world->tweens().Count());
      ImGui::Checkbox("trigger volumes", &showTriggers_);
      if (ImGui::CollapsingHeader("Objects")) {
        // A std::function, because the lambda has to call itself by name for the children.
        std::function<void(engine::Object*)> node = [&](engine::Object* o) {
          ImGuiTreeNodeFlags fl = o->childCount() == 0 ? ImGuiTreeNodeFlags_Leaf : 0;
          if (!o->activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.5f, 0.5f, 0.5f, 1));
          // The object's id identifies the node, so objects with equal names open separately and a
          // changed label does not fold the node.
          bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<uintptr_t>(o->id())), fl,
                                        "%s (%zu)", o->name().c_str(), o->components().size());
          // Popped before the children are drawn, so each one chooses its own colour; pushes and
          // pops must balance.
          if (!o->activeInHierarchy()) ImGui::PopStyleColor();
          if (open) {
            for (auto* c : o->children()) node(c);
            // Needed only for an open node, since TreeNodeEx pushes nothing when it returns false.
            ImGui::TreePop();
          }
        };
        for (auto* r : world->Roots()) node(r);
      }
      if (ImGui::CollapsingHeader("Store")) {
        for (const auto& [k, v] : world->store().Entries()) {
          if (const int* i = std::get_if<int>(&v)) {
            ImGui::Text("%s = %d", k.c_str(), *i);
          } else {
            ImGui::Text("%s = \"%s\"", k.c_str(), std::get<std::string>(v).c_str());
          }
        }
      }
    }
  }
  // ImGui requires End even when Begin returned false for a collapsed window, so it stays outside
  // the if.
  ImGui::End();
  ImGui::Render();
  // Draws into the framebuffer bound now, so Draw belongs after the game's own picture.
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
#else
  (void)world;
#endif
}

}  // namespace app
