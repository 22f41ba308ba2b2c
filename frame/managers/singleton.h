#pragma once
// Managers with exactly one live instance per world, reached through their type.
// A second instance destroys itself, with its object, when it initialises.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/world.h"

namespace carpool {

class SingletonBase : public engine::Component {
 public:
  // Set in the scene before the component is added.
  struct Settings {
    bool initInAwake = false;
    bool dontDestroyOnLoad = false;
  };
  SingletonBase() = default;
  explicit SingletonBase(Settings settings)
      : _initInAwake(settings.initInAwake), _dontDestroyOnLoad(settings.dontDestroyOnLoad) {}

  // Registers the manager and runs its set-up; the base only marks it initialised.
  virtual void Init() { _initialized = true; }
  bool Initialized() const { return _initialized; }
  bool InitInAwake() const { return _initInAwake; }
  bool DontDestroy() const { return _dontDestroyOnLoad; }

 protected:
  void OnCreated() override {
    if (_initInAwake) Init();
  }

  bool _initialized = false;
  bool _initInAwake = false;
  bool _dontDestroyOnLoad = false;
};

template <class T>
class Singleton : public SingletonBase {
 public:
  using SingletonBase::SingletonBase;

  // The registered instance of T in this world, or nullptr.
  static T* Instance(engine::World& world) { return world.Instance<T>(); }

  // True when the registered instance lives on another object than this one.
  bool InstanceNotSelf() const {
    T* instance = GetWorld().template Instance<T>();
    return instance && &instance->GetNode() != &GetNode();
  }

  // Registration, then the manager's own set-up in OnInit. A duplicate, or a second
  // call, removes this component and its object and does nothing else.
  void Init() final {
    engine::World& world = GetWorld();
    if (world.Instance<T>() != nullptr || _initialized) {
      removed_ = true;
      GetNode().Destroy();
      return;
    }
    world.RegisterInstance<T>(static_cast<T*>(this));
    if (_dontDestroyOnLoad) {
      GetNode().SetParent(nullptr);
      GetNode().SetSurvivesSceneLoad(true);
    }
    SingletonBase::Init();
    OnInit();
  }

  // True once a duplicate removed itself.
  bool WasRemovedAsDuplicate() const { return removed_; }

 protected:
  // The manager's own set-up, after registration.
  virtual void OnInit() {}

  void OnDestroyed() override {
    if (!_dontDestroyOnLoad) GetWorld().template ClearInstance<T>(static_cast<T*>(this));
  }

 private:
  bool removed_ = false;
};

// Calls Init on the listed managers in list order when it is created.
class Initializer : public engine::Component {
 public:
  // One row of the list.
  struct Singleton {
    SingletonBase* _singletonBase = nullptr;
    bool _initialize = true;
    void Init() {
      if (_initialize && _singletonBase) _singletonBase->Init();
    }
  };

  explicit Initializer(std::vector<Singleton> singletons) : _singletons(std::move(singletons)) {}
  const std::vector<Singleton>& Singletons() const { return _singletons; }

 protected:
  void OnCreated() override {
    for (auto& entry : _singletons) entry.Init();
  }

 private:
  std::vector<Singleton> _singletons;
};

}  // namespace carpool
