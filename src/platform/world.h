#pragma once
// One running game: the scene with its objects and components, the clock, and the services
// (routines, tweens, physics, store, random, log). The frame loop is Step().
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/events.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace engine {

class KvStore;
class Tweens;
class Physics;

struct Time {
  double time = 0.0;               // seconds since start, at the current frame
  float deltaTime = 1.0f / 60.0f;  // this frame's duration
  float smoothDeltaTime = 1.0f / 60.0f;
  float fixedDeltaTime = 1.0f / 60.0f;  // one physics step per frame
  int64_t frameCount = 0;               // 0 before the first frame
  int targetFrameRate = 60;
};

struct WorldOptions {
  uint64_t seed = 1;
  float frameDelta = 1.0f / 60.0f;  // the headless step
  std::unique_ptr<KvStore> store;   // in-memory when null
  bool echoLog = false;
};

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the game's static hubs talk to: the newest one still alive.
  static World* Current();
  static World& Get();
  // The layers above keep process-wide hubs (instances, flags, static event lists). Each registers
  // its reset here; the resets run when a world is made while no other is alive, so every run and
  // every test starts from the same values, whatever the one before left behind.
  static void AddFreshStartReset(void (*reset)());

  // Services.
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Scheduler& routines() { return *scheduler_; }
  Tweens& tweens() { return *tweens_; }
  Physics& physics() { return *physics_; }
  KvStore& store() { return *store_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  MainThreadQueue& mainQueue() { return mainQueue_; }
  void SetStore(std::unique_ptr<KvStore> store);
  // Services that platform modules add without widening World (input, UI events, screen): made
  // on first use from (World&) or by default, and gone with the world after its objects.
  template <class T>
  T& Service();

  // Objects.
  // An object made or spawned under a destroyed parent is destroyed at once (see SetParent).
  Object& CreateObject(std::string name, Object* parent = nullptr);
  // A build that throws leaves nothing behind: what it made is destroyed, loading ends, and the
  // exception goes on to the caller.
  Object& Spawn(const Template& tpl, Object* parent);
  Object& Spawn(const Template& tpl, Vec3 position, Quat rotation);
  void Destroy(Object* obj);
  void Destroy(Object* obj, double delay);
  void Destroy(Component* c);  // removes a single component
  // Roots in creation order.
  std::vector<Object*> Roots() const;
  // Path from the roots ("Casino/Hall/Roulette One"); nullptr when absent. Finds hidden objects too.
  Object* Find(std::string_view path) const;
  template <class T>
  T* FindFirst(bool includeInactive = true) const;
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = true) const;
  size_t ObjectCount() const { return liveObjects_; }

  // Building a scene: hooks wait until the outermost EndLoad, then every new component gets its
  // Awake, then the active ones OnEnable, then (startNow) Start.
  void BeginLoad();
  void EndLoad(bool startNow = true);
  bool loading() const { return loadDepth_ > 0; }

  // Frame loop.
  void Step();  // one frame of the fixed headless delta
  void Step(float dt);
  void RunFrames(int n);
  void RunSeconds(double seconds);
  // Steps until pred is true (checked after each frame); false if maxFrames passed first.
  bool RunUntil(const std::function<bool()>& pred, int maxFrames);
  float frameDelta() const { return frameDelta_; }
  void SetFrameDelta(float dt) { frameDelta_ = dt; }

  // Host hooks: input delivery (step 1) and drawing (step 7); app pause/resume notification.
  Event<> onInput;
  Event<> onRender;
  Event<bool> onPause;  // true when the app is paused (focus lost), false on resume
  // The level template loader (scene data) registers itself here.
  std::function<Object*(World&, const std::string& resourcePath, Object* parent)> levelLoader;
  Object* LoadLevelTemplate(const std::string& resourcePath, Object* parent = nullptr);

  // Internal bookkeeping used by Object and Component.
  void OnComponentAdded(Component& c);
  void OnActiveChanged(Object& obj, bool nowActive);
  void OnComponentEnabledChanged(Component& c);
  bool IsLive(uint32_t index, uint32_t gen) const;
  Object* ObjectAt(uint32_t index, uint32_t gen) const;

 private:
  Object& SpawnWith(const Template& tpl, const std::function<void(Object&)>& place);
  void RunPendingStarts();
  void MarkDestroyed(Object& obj);
  void CallDisable(Component& c);
  void CallDestroyHook(Component& c);
  void CollectGarbage();

  struct Slot {
    std::unique_ptr<Object> obj;
    uint32_t gen = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  size_t liveObjects_ = 0;
  // The update list: components with an Update or LateUpdate of their own, in creation order;
  // null where removed. Beside each entry, the hooks the loop skips (Component::kNoUpdate,
  // kNoLateUpdate; both where removed), so it does not touch components that do nothing there.
  std::vector<Component*> components_;
  std::vector<uint8_t> skipHooks_;
  std::vector<Component*> pendingAwake_;
  std::vector<CompRef<Component>> pendingStart_;
  std::vector<Object*> graveyard_;
  std::vector<Component*> removedComponents_;
  int loadDepth_ = 0;
  std::vector<Object*>* buildLog_ = nullptr;  // objects made by the template build under way
  uint64_t nextSerial_ = 1;
  float frameDelta_;

  Time time_;
  Random random_;
  Log log_;
  MainThreadQueue mainQueue_;
  std::unique_ptr<KvStore> store_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<Tweens> tweens_;
  std::unique_ptr<Physics> physics_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

template <class T>
T& World::Service() {
  auto& slot = services_[std::type_index(typeid(T))];
  if (!slot) {
    if constexpr (std::is_constructible_v<T, World&>)
      slot = std::make_shared<T>(*this);
    else
      slot = std::make_shared<T>();
  }
  return *static_cast<T*>(slot.get());
}

template <class T>
T* World::FindFirst(bool includeInactive) const {
  for (const auto& s : slots_)
    if (s.obj && !s.obj->destroyed() && (includeInactive || s.obj->activeInHierarchy()))
      if (auto* t = s.obj->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> World::FindAll(bool includeInactive) const {
  std::vector<T*> out;
  for (const auto& s : slots_)
    if (s.obj && !s.obj->destroyed() && (includeInactive || s.obj->activeInHierarchy()))
      for (const auto& c : s.obj->components())
        if (!c->removed())
          if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

}  // namespace engine
