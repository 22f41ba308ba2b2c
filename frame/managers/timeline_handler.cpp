/*
 * Starts the director on every level-load event while enabled, then polls its clock each frame and
 * switches the listed objects off once.
 */
#include "frame/managers/timeline_handler.h"

#include "engine/core/world.h"
#include "frame/managers/actions.h"

namespace carpool {

void TimelineHandler::OnEnabled() { GetWorld().Service<Actions>().OnLevelLoad.Subscribe(this, &TimelineHandler::PlayTimeline); }

void TimelineHandler::OnDisabled() {
  GetWorld().Service<Actions>().OnLevelLoad.Unsubscribe(this, &TimelineHandler::PlayTimeline);
}

void TimelineHandler::PlayTimeline() {
  if (auto* director = timelineDirector.Get()) director->Play();
}

void TimelineHandler::Update(float) {
  if (_isTimelineIsCompleted) return;
  auto* director = timelineDirector.Get();
  // Without a director completion stays pending; a time equal to the duration already counts as
  // the end.
  if (!director || director->Time() < director->duration) return;
  GetWorld().GetLog().Info("Timeline has completed.");
  for (engine::Node* node : disableObjectsOnCompletion)
    if (node) node->SetActive(false);
  _isTimelineIsCompleted = true;
}

}  // namespace carpool
