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
class LevelHud;
class LevelMaker;

// Builds the shell into the scene; the managers that need starting in order are appended
// to `startOrder`.
void BuildInterface(engine::World& world, LevelMaker& maker, LevelHud& hud, engine::Node* managers, std::vector<SingletonBase*>& startOrder);

}  // namespace carpool
