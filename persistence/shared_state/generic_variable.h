#pragma once
// Shared variables: data assets holding one value with a content-set default, and value
// fields that hold either a constant or such a variable. A variable follows its default
// until something writes it, and goes back to following it each time its asset loads.
#include <string>

#include "engine/core/math.h"
#include "persistence/shared_state/game_state.h"

namespace engine {
class Node;
}

namespace carpool {

// What every variable asset has, whatever its type (the asset table keeps them by name).
class VariableAsset {
 public:
  virtual ~VariableAsset() = default;
  std::string DeveloperDescription;  // a note for content authors
  // The asset was (re)loaded: the value follows the default again.
  virtual void OnEnable() = 0;
};

template <class T>
class GenericVariable : public VariableAsset {
 public:
  GenericVariable() = default;
  explicit GenericVariable(T defaultValue) : _defaultValue(defaultValue), _originalValue(defaultValue) {}

  void OnEnable() override { isDefault = true; }

  // Reading copies the default while nothing has written, and keeps following it.
  const T& Value() {
    if (isDefault) _originalValue = _defaultValue;
    return _originalValue;
  }
  void SetValue(const T& value) {
    isDefault = false;
    _originalValue = value;
  }

  T _defaultValue{};
  T _originalValue{};
  bool isDefault = true;
};

using BoolVariable = GenericVariable<bool>;
using IntVariable = GenericVariable<int>;
using FloatVariable = GenericVariable<float>;
using GameStateVariable = GenericVariable<GameState>;
using QuaternionVariable = GenericVariable<engine::Quat>;
using Vector2Variable = GenericVariable<engine::Vec2>;
using Vector3Variable = GenericVariable<engine::Vec3>;
using NodeVariable = GenericVariable<engine::Node*>;

// A value field of a component: a constant of its own, or a shared variable.
template <class T>
struct GenericReference {
  bool UseConstant = true;
  T ConstantValue{};
  GenericVariable<T>* Variable = nullptr;

  T Value() const { return UseConstant || !Variable ? ConstantValue : Variable->Value(); }
  void SetValue(const T& value) {
    if (UseConstant || !Variable)
      ConstantValue = value;
    else
      Variable->SetValue(value);
  }
};

}  // namespace carpool
