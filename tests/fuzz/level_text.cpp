// A level text through the game's reading path; one that reads as a level is built into a
// board in a fresh headless world, played for a moment (its first vehicles tapped) and torn
// down, as `carpool --headless --level-file F --taps 1,2,3` would.
#include <exception>

#include "app/board_session.h"
#include "board/level_file/level_data.h"
#include "engine/core/world.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz_support::Text(data, size);
  // The game turns away a text that does not read as a level before it builds anything.
  try {
    (void)carpool::ReadLevelText(text);
  } catch (const std::exception&) {
    return 0;
  }
  auto world = fuzz_support::BoardWorld(fuzz_support::FreshDataFolder());
  {
    carpool::BoardSession session(*world);
    session.Build(text);
    world->StepFrames(5);
    for (int number = 1; number <= 3; ++number) {
      (void)session.Tap(number);
      world->StepFrames(10);
    }
  }
  world->Quit();
  return 0;
}
