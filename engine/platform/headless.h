#pragma once
// The headless backend: steps the world in fixed 1/60 s frames, without a window.
namespace engine {

class World;

class HeadlessRunner {
 public:
  static constexpr float kFrameDelta = 1.0f / 60.0f;
  explicit HeadlessRunner(World& world) : world_(world) {}

  // Runs `frames` frames, then quits as the application does.
  void Run(int frames);

 private:
  World& world_;
};

}  // namespace engine
