/*
 * Builds the shared variables and events from one JSON asset in the constructor and owns them in
 * two maps keyed by name. A variable entry needs a type that MakeVariable knows, otherwise it is
 * logged and left out, whereas a default of the wrong kind becomes zero, false or the identity
 * rotation. The pointers that lookups hand out stay owned here.
 */
#include "persistence/shared_state/shared_assets.h"

#include "engine/core/world.h"
#include "engine/storage/json.h"
#include "engine/storage/storage.h"

namespace carpool {
namespace {

using engine::Json;

// Missing parts count as 0: [5] read as a Vector2 gives (5, 0).
float Component(const Json& list, size_t i) { return i < list.size() && list[i].is_number() ? list[i].get<float>() : 0.0f; }

// A variable of the named type with its default read from `value`; none for an unknown type.
std::unique_ptr<VariableAsset> MakeVariable(const std::string& type, const Json& value) {
  const Json list = value.is_array() ? value : Json::array();
  if (type == "Bool") return std::make_unique<BoolVariable>(value.is_boolean() && value.get<bool>());
  if (type == "Int") return std::make_unique<IntVariable>(value.is_number() ? value.get<int>() : 0);
  if (type == "Float") return std::make_unique<FloatVariable>(value.is_number() ? value.get<float>() : 0.0f);
  if (type == "GameState") return std::make_unique<GameStateVariable>(static_cast<GameState>(value.is_number_integer() ? value.get<int>() : 0));
  if (type == "Vector2") return std::make_unique<Vector2Variable>(engine::Vec2(Component(list, 0), Component(list, 1)));
  if (type == "Vector3") return std::make_unique<Vector3Variable>(engine::Vec3(Component(list, 0), Component(list, 1), Component(list, 2)));
  // The file puts w last and the constructor takes it first: [0, 0, 0, 1] becomes Quat(1, 0, 0,
  // 0). A list of another length gives the identity, since zero-filled parts would not be a
  // rotation.
  if (type == "Quaternion")  // x, y, z, w
    return std::make_unique<QuaternionVariable>(list.size() == 4 ? engine::Quat(Component(list, 3), Component(list, 0), Component(list, 1), Component(list, 2))
                                                                 : engine::IdentityQuat());
  if (type == "Node") return std::make_unique<NodeVariable>(nullptr);  // scene nodes are wired by the scene
  return nullptr;
}

}  // namespace

SharedAssets::SharedAssets(engine::World& world) {
  const auto json = engine::ReadDataAsset(world, kAssetPath, "no shared variables or events");
  if (!json) return;
  if (auto it = json->find("variables"); it != json->end() && it->is_object())
    for (const auto& [name, asset] : it->items()) {
      const std::string type = asset.is_object() ? asset.value("type", "") : "";
      auto variable = MakeVariable(type, asset.is_object() ? asset.value("_defaultValue", Json()) : Json());
      if (!variable) {
        world.GetLog().Error("The shared variable " + name + " has no known type (" + type + ")");
        continue;
      }
      // `asset` is an object by now: anything else had the empty type, which MakeVariable refuses.
      variable->DeveloperDescription = asset.value("DeveloperDescription", "");
      variables_[name] = std::move(variable);
    }
  if (auto it = json->find("events"); it != json->end() && it->is_array())
    for (const auto& name : *it)
      if (name.is_string()) {
        auto event = std::make_unique<GameEvent>();
        event->name = name.get<std::string>();
        // A name listed twice leaves one event, the later one, before any pointer has been handed
        // out.
        events_[event->name] = std::move(event);
      }
}

GameEvent* SharedAssets::Event(const std::string& name) const {
  auto it = events_.find(name);
  return it == events_.end() ? nullptr : it->second.get();
}

void SharedAssets::Reload() {
  // Only the flag changes here; a written value gives way to the default at the next Value().
  for (auto& [name, variable] : variables_) variable->OnEnable();
}

}  // namespace carpool
