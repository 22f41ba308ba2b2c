#pragma once
// A multicast event: callbacks run in the order they subscribed. A subscription is
// known by its target object and handler, so the same pair unsubscribes it again.
// Raising works on a snapshot: callbacks may subscribe or unsubscribe, which
// affects the next raise. Raising with no subscriber does nothing.
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  // Subscribes a member function of `target`.
  template <class C>
  void Subscribe(C* target, void (C::*method)(Args...)) {
    entries_.push_back({target, KeyOf(method), [target, method](Args... a) { (target->*method)(a...); }});
  }
  // Removes the most recent subscription of the same target and member function.
  template <class C>
  void Unsubscribe(C* target, void (C::*method)(Args...)) {
    Remove(target, KeyOf(method));
  }
  // Subscribes a callable, known by `target` and a name of the caller's choice.
  void Subscribe(const void* target, const std::string& name, std::function<void(Args...)> fn) {
    entries_.push_back({target, KeyOf(name), std::move(fn)});
  }
  void Unsubscribe(const void* target, const std::string& name) { Remove(target, KeyOf(name)); }
  // Removes every subscription of `target`.
  void UnsubscribeAll(const void* target) {
    std::erase_if(entries_, [target](const Entry& e) { return e.target == target; });
  }

  void Raise(Args... args) const {
    if (entries_.empty()) return;
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) e.fn(args...);
  }
  void Clear() { entries_.clear(); }
  size_t Count() const { return entries_.size(); }
  bool HasSubscriber() const { return !entries_.empty(); }

 private:
  using Key = std::string;
  struct Entry {
    const void* target;
    Key key;
    std::function<void(Args...)> fn;
  };

  template <class M>
  static Key KeyOf(M method) {
    Key key = "m:";
    key += typeid(M).name();
    key += ':';
    std::array<char, sizeof(M)> bytes{};
    std::memcpy(bytes.data(), &method, sizeof(M));
    key.append(bytes.data(), bytes.size());
    return key;
  }
  static Key KeyOf(const std::string& name) { return "n:" + name; }

  void Remove(const void* target, const Key& key) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
      if (it->target == target && it->key == key) {
        entries_.erase(std::next(it).base());
        return;
      }
  }

  std::vector<Entry> entries_;
};

}  // namespace engine
