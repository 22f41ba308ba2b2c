#pragma once
// Where the game is: the value the shared game-state event carries as its first argument.
namespace carpool {

enum class GameState : int { MainMenu = 0, Gameplay = 1, LevelComplete = 2, LevelFail = 3, Pause = 4 };

}  // namespace carpool
