#pragma once
// Subscriber lists. A subscription is a pair (owner, handler): subscribers run synchronously in
// subscription order, the same pair subscribed twice runs twice, unsubscribing removes one
// matching pair (nothing when there is none), and a raise works on the list as it stood when
// the raise began.
//
// Life-bound subscriptions: when the owner is a component (the member form on a component, or
// the keyed form with a component owner), the subscription lives only as long as the
// component: once it is removed or its object destroyed the subscription is dropped and never
// called again, also later in a raise that was already under way when it died. So a component
// that forgets to unsubscribe, or dies in the middle of a raise, is never called on freed
// memory; the static hubs can outlive a whole world safely. Other owners (services, hosts,
// tests) stay subscribed until they unsubscribe.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/scene.h"

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Member-function form: the pair is (obj, method); life-bound when T is a component.
  template <class T>
  void Subscribe(T* obj, void (T::*method)(Args...)) {
    Handler h = [obj, method](Args... a) { (obj->*method)(a...); };
    if constexpr (std::is_base_of_v<Component, T>)
      Add(static_cast<const Component*>(obj), KeyOf(method), std::move(h));
    else
      Add(static_cast<const void*>(obj), KeyOf(method), std::move(h), nullptr);
  }
  template <class T>
  void Unsubscribe(T* obj, void (T::*method)(Args...)) {
    if constexpr (std::is_base_of_v<Component, T>)
      RemoveOne(static_cast<const Component*>(obj), KeyOf(method));
    else
      RemoveOne(static_cast<const void*>(obj), KeyOf(method));
  }

  // Keyed form: the pair is (owner, key). A component owner binds the subscription to its life.
  void Subscribe(const Component* owner, std::string key, Handler h) {
    Add(owner, std::move(key), std::move(h));
  }
  void Subscribe(const void* owner, std::string key, Handler h) {
    Add(owner, std::move(key), std::move(h), nullptr);
  }
  void Unsubscribe(const Component* owner, const std::string& key) { RemoveOne(owner, key); }
  void Unsubscribe(const void* owner, const std::string& key) { RemoveOne(owner, key); }
  // Removes every subscription of an owner (used when an object goes away for good).
  void UnsubscribeAll(const Component* owner) { UnsubscribeAll(static_cast<const void*>(owner)); }
  void UnsubscribeAll(const void* owner) {
    Prune();
    subs_.erase(std::remove_if(subs_.begin(), subs_.end(), [&](const auto& s) { return s->owner == owner; }),
                subs_.end());
  }

  void Raise(Args... args) const {
    if (subs_.empty()) return;
    auto snapshot = subs_;
    Prune();
    for (const auto& s : snapshot)
      if (s->Alive()) s->handler(args...);
  }
  void operator()(Args... args) const { Raise(args...); }

  // Live subscriptions.
  size_t Count() const {
    Prune();
    return subs_.size();
  }
  bool Empty() const { return Count() == 0; }
  void Clear() { subs_.clear(); }

 private:
  struct Sub {
    const void* owner;
    std::string key;
    Handler handler;
    const Component* life;      // the component whose life bounds this subscription, or null
    std::weak_ptr<void> token;  // expires with the component's memory
    bool Alive() const {
      if (!life) return true;
      // Only once the token shows the memory is still there may the component be read.
      if (token.expired()) return false;
      const Object* o = life->object();
      return !life->removed() && !(o && o->destroyed());
    }
  };

  void Add(const Component* owner, std::string key, Handler h) {
    if (!owner) {
      Add(static_cast<const void*>(nullptr), std::move(key), std::move(h), nullptr);
      return;
    }
    Add(static_cast<const void*>(owner), std::move(key), std::move(h), owner);
  }
  void Add(const void* owner, std::string key, Handler h, const Component* life) {
    Prune();
    // A component already gone never gets a subscription.
    auto sub = std::make_shared<Sub>(Sub{owner, std::move(key), std::move(h), life, {}});
    if (life) sub->token = life->lifeToken();
    if (sub->Alive()) subs_.push_back(std::move(sub));
  }

  template <class M>
  static std::string KeyOf(M method) {
    std::array<char, sizeof(M)> bytes{};
    std::memcpy(bytes.data(), &method, sizeof(M));
    return std::string("\x01pmf:") + std::string(bytes.data(), bytes.size());
  }

  void RemoveOne(const void* owner, const std::string& key) {
    // Dead ones first: a new component at a dead one's address must not unsubscribe the dead pair.
    Prune();
    auto it = std::find_if(subs_.begin(), subs_.end(),
                           [&](const auto& s) { return s->owner == owner && s->key == key; });
    if (it != subs_.end()) subs_.erase(it);
  }
  void RemoveOne(const Component* owner, const std::string& key) {
    RemoveOne(static_cast<const void*>(owner), key);
  }

  void Prune() const {
    subs_.erase(std::remove_if(subs_.begin(), subs_.end(), [](const auto& s) { return !s->Alive(); }),
                subs_.end());
  }

  mutable std::vector<std::shared_ptr<Sub>> subs_;
};

}  // namespace engine
