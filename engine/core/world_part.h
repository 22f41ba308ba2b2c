#pragma once

namespace engine {

// A per-world part that the world makes on first use (the event hub, storage, physics, ...).
// A type says it is one by deriving from WorldPart; anything else, such as an outside
// service's backend, must be handed to the world with Provide before it is asked for.
struct WorldPart {};

}  // namespace engine
