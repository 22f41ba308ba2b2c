#pragma once
// The world: owns the scene, the clocks, the seeded random generator, the
// single-instance registry, the per-frame update list, routines and tweens.
// Everything runs inside Step(dt), on one thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/world_part.h"

namespace engine {

class Scheduler;
class TweenManager;

// The readable name of a type, for errors about wiring.
std::string TypeName(const std::type_info& type);

// Game time (scaled) and real time of the frame loop.
struct FrameTime {
  double time = 0;          // game seconds since start; stops while timeScale is 0
  double realTime = 0;      // real seconds since start
  float deltaTime = 0;      // game seconds of this frame
  float realDeltaTime = 0;  // real seconds of this frame
  float timeScale = 1;
  int64_t frameCount = 0;
};

// Rendering quality, as the game sets it (0 is the lowest).
struct QualitySettings {
  static constexpr int kLevelCount = 3;
  int level = kLevelCount - 1;
  int maximumLodLevel = 0;
  void SetLevel(int newLevel, bool /*applyExpensiveChanges*/ = true) {
    level = newLevel < 0 ? 0 : (newLevel >= kLevelCount ? kLevelCount - 1 : newLevel);
  }
};

struct WorldOptions {
  uint32_t seed = 1;
  bool logToStderr = true;
};

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Runs one frame of `realDelta` seconds.
  void Step(float realDelta);
  // Runs frames of a fixed 1/60 s.
  void StepFrames(int frames, float frameDelta = 1.0f / 60.0f);
  // Steps fixed frames until `done` holds or `maxFrames` ran; returns whether it held.
  bool StepUntil(const std::function<bool()>& done, int maxFrames, float frameDelta = 1.0f / 60.0f);

  // Scene graph.
  Node& Root() { return *root_; }
  Node* CreateNode(std::string name, Node* parent = nullptr);
  Node* Find(std::string_view path) const { return root_->Find(path); }
  // Destroys every node marked for destruction now (normally at the end of a frame).
  void FlushDestroyed();

  // Time.
  const FrameTime& Time() const { return time_; }
  void SetTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }
  DeviceClock& Clock() { return clock_; }
  Random& Rand() { return random_; }
  // The seed the world was made with: parts that draw their own numbers seed from it, so
  // that they do not shift the world's own sequence.
  uint32_t Seed() const { return seed_; }
  Log& GetLog() { return log_; }
  QualitySettings& Quality() { return quality_; }

  Scheduler& Routines() { return *scheduler_; }
  TweenManager& Tweens() { return *tweens_; }

  // A key of its own for each type: the address of a byte made for it. Registry look-ups run
  // many times a frame, and a type_index hashes and compares the type's whole name each time.
  template <class T>
  static const void* TypeKey() {
    if constexpr (std::is_const_v<T> || std::is_volatile_v<T>) {
      return TypeKey<std::remove_cv_t<T>>();  // as typeid, blind to const
    } else {
      static const char key = 0;
      return &key;
    }
  }

  // Single-instance registry: one live component per type.
  template <class T>
  T* Instance() const {
    auto it = instances_.find(TypeKey<T>());
    return it == instances_.end() ? nullptr : static_cast<T*>(it->second);
  }
  // The registered instance of T; a scene without one is a wiring fault, reported by name.
  template <class T>
  T& Require() const {
    if (T* instance = Instance<T>()) return *instance;
    throw std::logic_error("the scene has no " + TypeName(typeid(T)));
  }
  template <class T>
  void RegisterInstance(T* instance) {
    instances_[TypeKey<T>()] = instance;
    if (instance) static_cast<Component*>(instance)->mayBeInstance_ = true;
  }
  template <class T>
  void ClearInstance(const T* instance) {
    auto it = instances_.find(TypeKey<T>());
    if (it != instances_.end() && it->second == instance) instances_.erase(it);
  }

  // Per-world services: parts made on first use (WorldPart) and backends handed in with
  // Provide; destroyed with the world in reverse order of creation. Asking for anything
  // else throws, naming the type.
  template <class T>
  T& Service() {
    auto it = services_.find(TypeKey<T>());
    if (it != services_.end()) return *static_cast<T*>(it->second.get());
    if constexpr (std::is_base_of_v<WorldPart, T>) {
      std::shared_ptr<T> made;
      if constexpr (std::is_constructible_v<T, World&>)
        made = std::make_shared<T>(*this);
      else
        made = std::make_shared<T>();
      return Keep<T>(std::move(made));
    } else {
      throw std::logic_error("no " + TypeName(typeid(T)) + " was provided to this world");
    }
  }
  // Hands the world the backend of service T, replacing any earlier one.
  template <class T>
  T& Provide(std::shared_ptr<T> backend) {
    if (!backend) throw std::logic_error("an empty backend for " + TypeName(typeid(T)));
    return Keep<T>(std::move(backend));
  }
  // A service that the world keeps but does not own (a component of the scene).
  template <class T>
  T& ProvideShared(T& service) { return Provide<T>(std::shared_ptr<T>(std::shared_ptr<void>(), &service)); }
  template <class T>
  T* FindService() const {
    auto it = services_.find(TypeKey<T>());
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Hands work from other threads to the main thread; run at the start of the next frame.
  void Post(std::function<void()> task);

  // Application notifications, sent to every created component on an active node.
  void NotifyPause(bool paused);
  void NotifyFocus(bool hasFocus);
  // Quit as the application does: quit notifications, then the scene is torn down.
  void Quit();
  bool HasQuit() const { return quit_; }
  // Whether the process was asked to end (a stop signal): the fixed-step loops here and the
  // modes' own loops stop, and the mode ends with Quit as a closed window does.
  void SetStopCheck(std::function<bool()> check) { stopCheck_ = std::move(check); }
  bool StopRequested() const { return stopCheck_ && stopCheck_(); }

 private:
  friend class Component;
  friend class Node;

  struct UpdateEntry {
    uint64_t sequence;  // registration order; entries of one slot stay sorted by it
    Component* component;  // nullptr once the component is gone
  };
  // The updates of one UpdateOrder slot. A component knows its index here, so leaving is O(1).
  struct UpdateSlot {
    std::vector<UpdateEntry> entries;
    size_t holes = 0;
  };

  void AddUpdate(Component* component, int order);
  void RemoveComponentReferences(Component* component);
  void QueueStart(Component* component);
  void QueueDestroy(Node* node);
  void StopRoutinesOf(Component* component);
  void DestroyNow(Node* node);
  void RunStarts();
  void RunUpdates();
  void CompactUpdates(UpdateSlot& slot);
  void RunPosted();
  void ForEachLiveComponent(const std::function<void(Component&)>& fn);
  void TearDownScene();
  template <class T>
  T& Keep(std::shared_ptr<T> service) {
    T& ref = *service;
    services_[TypeKey<T>()] = service;
    serviceOrder_.push_back(std::move(service));
    return ref;
  }

  FrameTime time_;
  DeviceClock clock_;
  uint32_t seed_;
  Random random_;
  Log log_;
  QualitySettings quality_;
  std::unique_ptr<Node> root_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<TweenManager> tweens_;
  std::unordered_map<const void*, Component*> instances_;
  std::unordered_map<const void*, std::shared_ptr<void>> services_;
  std::vector<std::shared_ptr<void>> serviceOrder_;
  std::map<int, UpdateSlot> updates_;  // by order
  uint64_t updateSequence_ = 0;
  bool updating_ = false;
  std::vector<Component*> pendingStarts_;  // a component knows its index here; nullptr once gone
  std::vector<Node*> pendingDestroys_;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
  bool quit_ = false;
  bool tearingDown_ = false;
  std::function<bool()> stopCheck_;
};

}  // namespace engine
