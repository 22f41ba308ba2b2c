#pragma once
// Game events: data assets that broadcast an argument list to what scene content registered
// with them, components (GameEventListener) first, then plain entries (EventData), each list
// from its last entry to its first so that an entry may take itself off while it is called.
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace carpool {

using EventArgs = std::vector<std::any>;

// A scene-wired list of calls, each given the raised arguments.
struct EventCallback {
  std::vector<std::function<void(const EventArgs&)>> calls;
  void AddListener(std::function<void(const EventArgs&)> call) { calls.push_back(std::move(call)); }
  void Invoke(const EventArgs& args) const;
};

class GameEvent;

// A component that answers an event while it is enabled.
class GameEventListener : public engine::Component {
 public:
  GameEventListener() = default;
  GameEventListener(GameEvent* event, EventCallback response) : Event(event), Response(std::move(response)) {}

  GameEvent* Event = nullptr;
  EventCallback Response;

  void OnEventRaised(const EventArgs& args) { Response.Invoke(args); }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

// A named answer to an event, registered by the trigger that holds it.
struct EventData {
  std::string name;
  GameEvent* gameEvent = nullptr;
  EventCallback response;

  void OnEventRaised(const EventArgs& args) const { response.Invoke(args); }
};

class GameEvent {
 public:
  std::string name;  // the asset's name

  void Raise(const EventArgs& args);
  // Adds the entry unless it is there already.
  void RegisterListener(GameEventListener* listener);
  void RegisterListener(EventData* trigger);
  void UnregisterListener(GameEventListener* listener);
  void UnregisterListener(EventData* trigger);

  const std::vector<GameEventListener*>& Listeners() const { return eventListeners; }
  const std::vector<EventData*>& Triggers() const { return eventTriggers; }

 private:
  std::vector<GameEventListener*> eventListeners;
  std::vector<EventData*> eventTriggers;
};

// Registers each of its entries with its event from creation to destruction.
class GameEventTrigger : public engine::Component {
 public:
  GameEventTrigger() = default;
  explicit GameEventTrigger(std::vector<EventData> entries) : events(std::move(entries)) {}

  std::vector<EventData> events;

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
};

}  // namespace carpool
