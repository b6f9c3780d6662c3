#include "platform/world.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/stop_signal.h"
#include "platform/store.h"
#include "platform/tween.h"

namespace engine {

namespace {
// Worlds alive, oldest first; the newest is current. Worlds may end in any order.
std::vector<World*>& LiveWorlds() {
  static std::vector<World*> live;
  return live;
}

std::vector<void (*)()>& FreshStartResets() {
  static std::vector<void (*)()> resets;
  return resets;
}

template <class F>
void ForSubtree(Object& root, F&& f) {
  f(root);
  // Copy: hooks may re-parent children.
  std::vector<Object*> kids = root.children();
  for (Object* ch : kids) ForSubtree(*ch, f);
}
}  // namespace

World* World::Current() {
  return LiveWorlds().empty() ? nullptr : LiveWorlds().back();
}
World& World::Get() {
  return *Current();
}

void World::AddFreshStartReset(void (*reset)()) {
  auto& resets = FreshStartResets();
  if (std::find(resets.begin(), resets.end(), reset) == resets.end()) resets.push_back(reset);
}

World::World(WorldOptions options) : frameDelta_(options.frameDelta), random_(options.seed) {
  if (LiveWorlds().empty())
    for (auto* reset : FreshStartResets()) reset();
  LiveWorlds().push_back(this);
  store_ = options.store ? std::move(options.store) : MakeMemoryStore();
  scheduler_ = std::make_unique<Scheduler>(*this);
  tweens_ = std::make_unique<Tweens>(*this);
  physics_ = std::make_unique<Physics>(*this);
  log_.SetEcho(options.echoLog);
  time_.deltaTime = time_.smoothDeltaTime = time_.fixedDeltaTime = frameDelta_;
}

World::~World() {
  // Components get their disable and destroy hooks so static subscriber lists forget them;
  // destroy hooks may make objects, so repeat until none is left (a bounded number of times).
  for (int pass = 0; pass < 16; ++pass) {
    std::vector<Object*> roots = Roots();
    if (roots.empty()) break;
    for (Object* r : roots) MarkDestroyed(*r);
  }
  // Routine frames, scheduled calls and then the components go while every service they may
  // touch (scheduler, tweens, physics, store) still exists; the services go last.
  scheduler_->Shutdown();
  CollectGarbage();
  slots_.clear();
  tweens_.reset();
  scheduler_.reset();
  physics_.reset();
  if (store_) store_->Commit();
  auto& live = LiveWorlds();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void World::SetStore(std::unique_ptr<KvStore> store) {
  store_ = store ? std::move(store) : MakeMemoryStore();
}

Object& World::CreateObject(std::string name, Object* parent) {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.obj.reset(new Object(this, index, slot.gen, std::move(name)));
  ++liveObjects_;
  Object& o = *slot.obj;
  if (buildLog_) buildLog_->push_back(&o);
  if (parent) o.SetParent(parent, false);
  return o;
}

bool World::IsLive(uint32_t index, uint32_t gen) const {
  return ObjectAt(index, gen) != nullptr;
}

Object* World::ObjectAt(uint32_t index, uint32_t gen) const {
  if (index >= slots_.size()) return nullptr;
  const Slot& s = slots_[index];
  if (!s.obj || s.gen != gen || s.obj->destroyed_) return nullptr;
  return s.obj.get();
}

std::vector<Object*> World::Roots() const {
  std::vector<Object*> out;
  for (const auto& s : slots_)
    if (s.obj && !s.obj->destroyed_ && !s.obj->parent_) out.push_back(s.obj.get());
  return out;
}

Object* World::Find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (const auto& s : slots_)
    if (s.obj && !s.obj->destroyed_ && !s.obj->parent_ && s.obj->name_ == rootName) {
      if (rest.empty()) return s.obj.get();
      if (Object* o = s.obj->Find(rest)) return o;
    }
  return nullptr;
}

Object& World::Spawn(const Template& tpl, Object* parent) {
  return SpawnWith(tpl, [parent](Object& o) {
    if (parent) o.SetParent(parent, false);
  });
}

Object& World::Spawn(const Template& tpl, Vec3 position, Quat rotation) {
  return SpawnWith(tpl, [&](Object& o) { o.SetPositionAndRotation(position, rotation); });
}

Object& World::SpawnWith(const Template& tpl, const std::function<void(Object&)>& place) {
  // Undoes a build that throws: destroys what it made (no hook has run on it yet) and ends the
  // load, so the world is as it was.
  struct Guard {
    World& w;
    std::vector<Object*> made;
    std::vector<Object*>* outer;
    bool done = false;
    ~Guard() {
      if (done) return;
      w.buildLog_ = outer;
      for (Object* o : made)
        if (!o->destroyed_) w.MarkDestroyed(*o);
      w.EndLoad(false);
    }
  } guard{*this, {}, buildLog_};
  buildLog_ = &guard.made;
  BeginLoad();
  Object& o = tpl.build(*this);
  place(o);
  guard.done = true;
  buildLog_ = guard.outer;
  // A spawn inside another template's build belongs to that build too.
  if (guard.outer) guard.outer->insert(guard.outer->end(), guard.made.begin(), guard.made.end());
  EndLoad(false);
  return o;
}

Object* World::LoadLevelTemplate(const std::string& resourcePath, Object* parent) {
  if (!levelLoader) {
    log_.Write("No level loader for \"" + resourcePath + "\"");
    return nullptr;
  }
  return levelLoader(*this, resourcePath, parent);
}

// ---- lifecycle ----

void World::BeginLoad() {
  ++loadDepth_;
}

void World::EndLoad(bool startNow) {
  if (loadDepth_ == 0) return;
  if (--loadDepth_ > 0) return;
  std::vector<Component*> batch;
  batch.swap(pendingAwake_);
  std::vector<CompRef<Component>> refs;
  refs.reserve(batch.size());
  for (Component* c : batch) refs.emplace_back(c);
  for (auto& r : refs)
    if (Component* c = r.get(); c && !c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
  for (auto& r : refs)
    if (Component* c = r.get(); c && c->isActiveAndEnabled() && !c->onEnableCalled_) {
      c->onEnableCalled_ = true;
      c->OnEnable();
      if (!c->started_) pendingStart_.emplace_back(c);
    }
  if (startNow) RunPendingStarts();
}

void World::OnComponentAdded(Component& c) {
  c.serial_ = nextSerial_++;
  if ((c.emptyHooks_ & Component::kNoHooks) != Component::kNoHooks) {
    c.listIndex_ = components_.size();
    components_.push_back(&c);
    skipHooks_.push_back(c.emptyHooks_);
  }
  if (c.object_->destroyed_) {
    // Too late for this object: the component never wakes and goes with it.
    c.removed_ = true;
    return;
  }
  if (loadDepth_ > 0) {
    pendingAwake_.push_back(&c);
    return;
  }
  CompRef<Component> ref(&c);
  c.awoken_ = true;
  c.Awake();
  if (ref && c.isActiveAndEnabled() && !c.onEnableCalled_) {
    c.onEnableCalled_ = true;
    c.OnEnable();
    if (!c.started_) pendingStart_.emplace_back(&c);
  }
}

void World::CallDisable(Component& c) {
  if (!c.onEnableCalled_) return;
  c.onEnableCalled_ = false;
  c.OnDisable();
}

void World::CallDestroyHook(Component& c) {
  if (!c.awoken_ || c.destroyHookCalled_) return;
  c.destroyHookCalled_ = true;
  c.OnDestroy();
}

void World::OnActiveChanged(Object& root, bool nowActive) {
  // Walk the part of the subtree whose shown state follows root's.
  std::function<void(Object&)> walk = [&](Object& o) {
    if (&o != &root && !o.activeSelf_) return;
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (!c.awoken_ || c.removed_) continue;  // still loading: EndLoad decides
      if (nowActive) {
        if (c.enabled_ && !c.onEnableCalled_ && o.activeInHierarchy()) {
          c.onEnableCalled_ = true;
          c.OnEnable();
          if (!c.started_) pendingStart_.emplace_back(&c);
        }
      } else {
        CallDisable(c);
        scheduler_->StopAll(&c);
      }
    }
    std::vector<Object*> kids = o.children_;
    for (Object* ch : kids) walk(*ch);
  };
  walk(root);
}

void World::OnComponentEnabledChanged(Component& c) {
  if (!c.awoken_) return;
  if (c.enabled_) {
    if (c.object_->activeInHierarchy() && !c.onEnableCalled_) {
      c.onEnableCalled_ = true;
      c.OnEnable();
      if (!c.started_) pendingStart_.emplace_back(&c);
    }
  } else {
    CallDisable(c);
  }
}

void World::RunPendingStarts() {
  while (!pendingStart_.empty()) {
    std::vector<CompRef<Component>> batch;
    batch.swap(pendingStart_);
    for (auto& r : batch)
      if (Component* c = r.get(); c && !c->started_ && c->onEnableCalled_ && c->isActiveAndEnabled()) {
        c->started_ = true;
        c->Start();
      }
  }
}

void World::Destroy(Object* obj) {
  if (!obj || obj->destroyed_) return;
  MarkDestroyed(*obj);
}

void World::Destroy(Object* obj, double delay) {
  if (!obj || obj->destroyed_) return;
  if (delay <= 0) {
    Destroy(obj);
    return;
  }
  ObjectRef ref(obj);
  scheduler_->After(delay, [this, ref] {
    if (Object* o = ref.get()) Destroy(o);
  });
}

void World::Destroy(Component* c) {
  if (!c || c->removed_) return;
  // Removed before its hooks run, so they (or anyone later in the frame) can start no routine
  // and schedule no call on it.
  c->removed_ = true;
  removedComponents_.push_back(c);
  CallDisable(*c);
  scheduler_->StopAll(c);
  scheduler_->CancelInvoke(c, "");
  CallDestroyHook(*c);
}

void World::MarkDestroyed(Object& root) {
  if (root.destroyed_) return;
  std::vector<Object*> all;
  ForSubtree(root, [&](Object& o) {
    if (!o.destroyed_) all.push_back(&o);
  });
  for (Object* o : all) {
    o->destroyed_ = true;
    --liveObjects_;
  }
  if (root.parent_) {
    auto& sib = root.parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &root), sib.end());
    root.parent_ = nullptr;
    root.MarkDirty();
  }
  graveyard_.push_back(&root);
  for (Object* o : all) {
    if (tweens_) tweens_->KillAll(o);
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.removed_) continue;
      CallDisable(c);
      if (scheduler_) {
        scheduler_->StopAll(&c);
        scheduler_->CancelInvoke(&c, "");
      }
    }
  }
  for (Object* o : all)
    for (size_t i = 0; i < o->components_.size(); ++i)
      if (!o->components_[i]->removed_) CallDestroyHook(*o->components_[i]);
}

void World::CollectGarbage() {
  // Only what was marked is freed: anything found alive under a destroyed object (attached
  // after the mark) takes the full destroy path first. Hooks may add to the graveyard.
  for (size_t i = 0; i < graveyard_.size(); ++i) {
    std::vector<Object*> live;
    ForSubtree(*graveyard_[i], [&](Object& o) {
      if (!o.destroyed_) live.push_back(&o);
    });
    for (Object* o : live) MarkDestroyed(*o);
  }
  // Destructors may remove more: those go at the next pass.
  std::vector<Component*> removed;
  removed.swap(removedComponents_);
  for (Component* c : removed) {
    if (c->listIndex_ != Component::kNotListed) {
      components_[c->listIndex_] = nullptr;
      skipHooks_[c->listIndex_] = Component::kNoHooks;
    }
    auto& list = c->object_->components_;
    list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
               list.end());
  }
  std::vector<Object*> graves;
  graves.swap(graveyard_);
  for (Object* root : graves) {
    std::vector<Object*> all;
    ForSubtree(*root, [&](Object& o) { all.push_back(&o); });
    for (Object* o : all) {
      for (auto& c : o->components_) {
        if (c->listIndex_ == Component::kNotListed) continue;
        components_[c->listIndex_] = nullptr;
        skipHooks_[c->listIndex_] = Component::kNoHooks;
      }
      uint32_t idx = o->index_;
      slots_[idx].gen++;
      freeSlots_.push_back(idx);
    }
    for (Object* o : all) slots_[o->index_].obj.reset();
  }
  // Compact the update list once it is mostly holes.
  size_t holes = static_cast<size_t>(std::count(components_.begin(), components_.end(), nullptr));
  if (holes > 64 && holes * 2 > components_.size()) {
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    skipHooks_.resize(components_.size());
    for (size_t i = 0; i < components_.size(); ++i) {
      components_[i]->listIndex_ = i;
      skipHooks_[i] = components_[i]->emptyHooks_;
    }
  }
}

// ---- frame loop ----

void World::Step() {
  Step(frameDelta_);
}

void World::Step(float dt) {
  time_.frameCount++;
  time_.deltaTime = dt;
  time_.fixedDeltaTime = dt;
  time_.time += static_cast<double>(dt);
  time_.smoothDeltaTime = time_.frameCount == 1 ? dt : time_.smoothDeltaTime * 0.8f + dt * 0.2f;

  // 1. input, then the first-active hooks still due (objects spawned or shown since the last
  // frame), so nothing hears a trigger before it has initialised
  onInput.Raise();
  RunPendingStarts();
  // 2. physics
  physics_->Step(dt);
  // 3. updates, in creation order; components shown by trigger callbacks start here, those
  // made during the loop next frame
  RunPendingStarts();
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    if (skipHooks_[i] & Component::kNoUpdate) continue;
    Component* c = components_[i];
    if (c && c->started_ && c->onEnableCalled_ && !c->removed_ && !c->object_->destroyed_) {
      c->Update();
      // Still alive: removal and destruction only free memory at the frame's end.
      if (c->emptyHooks_ & Component::kNoUpdate) skipHooks_[i] |= Component::kNoUpdate;
    }
  }
  // 4. routines and scheduled calls that are due; background results first
  mainQueue_.Drain(time_.frameCount);
  scheduler_->ResumeDue();
  // 5. tweens, then the navigation crowd step (after the tweens, before late update)
  tweens_->Advance(dt);
  Service<Navigation>().Step(dt);
  // 6. late update
  n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    if (skipHooks_[i] & Component::kNoLateUpdate) continue;
    Component* c = components_[i];
    if (c && c->started_ && c->onEnableCalled_ && !c->removed_ && !c->object_->destroyed_) {
      c->LateUpdate();
      if (c->emptyHooks_ & Component::kNoLateUpdate) skipHooks_[i] |= Component::kNoLateUpdate;
    }
  }
  // 7. render (window host only)
  onRender.Raise();
  // 8. end of frame
  scheduler_->ResumeEndOfFrame();
  // 9. destruction and the save
  CollectGarbage();
  store_->Commit();
}

// The run loops end early, after a whole frame, when a stop signal arrived (stop_signal.h).
void World::RunFrames(int n) {
  for (int i = 0; i < n && !StopRequested(); ++i) Step();
}

void World::RunSeconds(double seconds) {
  int frames = static_cast<int>(std::ceil(seconds / static_cast<double>(frameDelta_) - 1e-6));
  RunFrames(frames);
}

bool World::RunUntil(const std::function<bool()>& pred, int maxFrames) {
  for (int i = 0; i < maxFrames && !StopRequested(); ++i) {
    if (pred()) return true;
    Step();
  }
  return pred();
}

}  // namespace engine
