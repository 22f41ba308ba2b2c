#pragma once
// A data-driven event that scene content wires up: it broadcasts an argument list to
// its listeners, last registered first, so a listener may remove itself while called.
#include <algorithm>
#include <any>
#include <functional>
#include <vector>

namespace carpool {

class GameEvent {
 public:
  using Listener = std::function<void(const std::vector<std::any>&)>;

  // Adds `owner`'s response unless the owner is registered already; returns whether it was added.
  bool RegisterListener(const void* owner, Listener response) {
    for (auto& l : listeners_)
      if (l.owner == owner) return false;
    listeners_.push_back({owner, std::move(response)});
    return true;
  }
  void UnregisterListener(const void* owner) {
    std::erase_if(listeners_, [owner](const Entry& e) { return e.owner == owner; });
  }
  void Raise(const std::vector<std::any>& args) {
    for (size_t i = listeners_.size(); i-- > 0;) {
      if (i >= listeners_.size()) continue;
      Listener call = listeners_[i].response;
      call(args);
    }
  }
  size_t ListenerCount() const { return listeners_.size(); }

 private:
  struct Entry {
    const void* owner;
    Listener response;
  };
  std::vector<Entry> listeners_;
};

}  // namespace carpool
