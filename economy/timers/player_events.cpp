#include "economy/timers/player_events.h"

namespace carpool {

// The daily reward's own set-up joins here once the daily reward exists in the scene.
void PlayerEvents::OnInit() {}

}  // namespace carpool
