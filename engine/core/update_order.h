#pragma once
// Every per-frame update of the game, in the order they run within a frame. A component
// registers for one of these slots; a new kind of update gets its row here.
namespace engine {

enum class UpdateOrder : int {
  SafeAreaWatch = -110,      // panels fit a changed safe area before the interface takes taps
  CanvasLayout = -100,       // the interface lays itself out for this frame's taps and draws
  Timelines = 0,             // timeline players, then what waits for their end
  BoardInput = 50,           // a tap reaches the vehicle under it
  VehicleMovement = 100,     // the level maker moves every vehicle one step
  GarageRelease = 200,       // garages release their next vehicle once their mouth is clear
  PassengerWalk = 300,       // passengers walk to their places and board
  LivesTick = 400,           // the lives manager gives lives back over time
  BoardViews = 900,          // animators and effects follow the board
  UiAnimations = 940,        // interface clips advance
  UiFollowers = 945,         // interface parts that track another (the star's glow)
  Hud = 950,                 // counters over the board follow the camera, last
};

}  // namespace engine
