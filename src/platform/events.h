#pragma once
// Subscriber lists. A subscription is a pair (object, handler): subscribers run synchronously in
// subscription order, the same pair subscribed twice runs twice, unsubscribing removes one
// matching pair (nothing when there is none), and a raise works on the list as it stood when
// the raise began.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Member-function form: the pair is (obj, method).
  template <class T>
  void Subscribe(T* obj, void (T::*method)(Args...)) {
    subs_.push_back(std::make_shared<Sub>(Sub{obj, KeyOf(method), [obj, method](Args... a) { (obj->*method)(a...); }}));
  }
  template <class T>
  void Unsubscribe(T* obj, void (T::*method)(Args...)) {
    RemoveOne(obj, KeyOf(method));
  }

  // Free-handler form: the pair is (owner, key).
  void Subscribe(const void* owner, std::string key, Handler h) {
    subs_.push_back(std::make_shared<Sub>(Sub{owner, std::move(key), std::move(h)}));
  }
  void Unsubscribe(const void* owner, const std::string& key) { RemoveOne(owner, key); }
  // Removes every subscription of an owner (used when an object goes away for good).
  void UnsubscribeAll(const void* owner) {
    subs_.erase(std::remove_if(subs_.begin(), subs_.end(), [&](const auto& s) { return s->owner == owner; }),
                subs_.end());
  }

  void Raise(Args... args) const {
    if (subs_.empty()) return;
    auto snapshot = subs_;
    for (const auto& s : snapshot) s->handler(args...);
  }
  void operator()(Args... args) const { Raise(args...); }

  size_t Count() const { return subs_.size(); }
  bool Empty() const { return subs_.empty(); }
  void Clear() { subs_.clear(); }

 private:
  struct Sub {
    const void* owner;
    std::string key;
    Handler handler;
  };

  template <class M>
  static std::string KeyOf(M method) {
    std::array<char, sizeof(M)> bytes{};
    std::memcpy(bytes.data(), &method, sizeof(M));
    return std::string("\x01pmf:") + std::string(bytes.data(), bytes.size());
  }

  void RemoveOne(const void* owner, const std::string& key) {
    auto it = std::find_if(subs_.begin(), subs_.end(),
                           [&](const auto& s) { return s->owner == owner && s->key == key; });
    if (it != subs_.end()) subs_.erase(it);
  }

  std::vector<std::shared_ptr<Sub>> subs_;
};

}  // namespace engine
