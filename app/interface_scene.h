#pragma once
// The game's shell around the board: the managers of progress, coins and lives, and the
// screens of the table.
#include <vector>

namespace engine {
class Node;
class World;
}  // namespace engine

namespace carpool {

class SingletonBase;
struct SceneRefs;

// Builds the shell into the scene; the managers that need starting in order are appended
// to `startOrder`.
void BuildInterface(engine::World& world, SceneRefs& refs, engine::Node* managers, std::vector<SingletonBase*>& startOrder);

}  // namespace carpool
