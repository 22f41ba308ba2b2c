#pragma once
// The shared variables and game events the content ships ("data/SharedState.json"), by
// name, read once per world: every variable starts out following its default.
#include <map>
#include <memory>
#include <string>

#include "engine/core/world_part.h"
#include "persistence/shared_state/game_event.h"
#include "persistence/shared_state/generic_variable.h"

namespace engine {
class World;
}

namespace carpool {

class SharedAssets : public engine::WorldPart {
 public:
  static constexpr const char* kAssetPath = "data/SharedState.json";

  explicit SharedAssets(engine::World& world);

  // The variable of that name and type; none when there is no such asset or it holds another type.
  template <class T>
  GenericVariable<T>* Variable(const std::string& name) const {
    auto it = variables_.find(name);
    return it == variables_.end() ? nullptr : dynamic_cast<GenericVariable<T>*>(it->second.get());
  }
  GameEvent* Event(const std::string& name) const;
  // As when the assets load again: every variable follows its default.
  void Reload();
  size_t VariableCount() const { return variables_.size(); }

 private:
  std::map<std::string, std::unique_ptr<VariableAsset>> variables_;
  std::map<std::string, std::unique_ptr<GameEvent>> events_;
};

}  // namespace carpool
