#include "persistence/shared_state/game_event.h"

#include <algorithm>

namespace carpool {
namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T* entry) {
  if (entry && std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T* entry) {
  if (auto it = std::find(list.begin(), list.end(), entry); it != list.end()) list.erase(it);
}

// Last to first: an entry that takes itself off only moves the entries already called.
// An entry that takes off others may shorten the list below the walk's place.
template <class T>
void CallBackwards(const std::vector<T*>& list, const EventArgs& args) {
  for (size_t i = list.size(); i-- > 0;) {
    if (i >= list.size()) {
      i = list.size();  // go on from the new last entry
      continue;
    }
    list[i]->OnEventRaised(args);
  }
}

}  // namespace

void EventCallback::Invoke(const EventArgs& args) const {
  for (const auto& call : calls)
    if (call) call(args);
}

void GameEvent::Raise(const EventArgs& args) {
  CallBackwards(eventListeners, args);
  CallBackwards(eventTriggers, args);
}

void GameEvent::RegisterListener(GameEventListener* listener) { AddOnce(eventListeners, listener); }
void GameEvent::RegisterListener(EventData* trigger) { AddOnce(eventTriggers, trigger); }
void GameEvent::UnregisterListener(GameEventListener* listener) { RemoveFrom(eventListeners, listener); }
void GameEvent::UnregisterListener(EventData* trigger) { RemoveFrom(eventTriggers, trigger); }

void GameEventListener::OnEnabled() {
  if (Event) Event->RegisterListener(this);
}

void GameEventListener::OnDisabled() {
  if (Event) Event->UnregisterListener(this);
}

void GameEventTrigger::OnCreated() {
  for (EventData& entry : events)
    if (entry.gameEvent) entry.gameEvent->RegisterListener(&entry);
}

void GameEventTrigger::OnDestroyed() {
  for (EventData& entry : events)
    if (entry.gameEvent) entry.gameEvent->UnregisterListener(&entry);
}

}  // namespace carpool
