#pragma once
// Plays the level's opening timeline on every level load and, once it has run to its
// end, switches off the objects that only belong to it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/routines/timeline.h"

namespace carpool {

class TimelineHandler : public engine::Component {
 public:
  TimelineHandler(engine::TimelinePlayer* director, std::vector<engine::Node*> disableOnCompletion)
      : timelineDirector(director), disableObjectsOnCompletion(std::move(disableOnCompletion)) {}

  // Plays the timeline from its start.
  void PlayTimeline();
  bool IsTimelineCompleted() const { return _isTimelineIsCompleted; }
  void Update(float deltaTime) override;

 protected:
  void OnCreated() override { RegisterUpdate(engine::UpdateOrder::Timelines); }
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  engine::Handle<engine::TimelinePlayer> timelineDirector;
  std::vector<engine::Node*> disableObjectsOnCompletion;
  bool _isTimelineIsCompleted = false;
};

}  // namespace carpool
