// The player's record loaded from any text in its save file, as the game starts; then saved
// and loaded again in a new world, which must give back exactly the record that was loaded.
#include "engine/core/world.h"
#include "engine/storage/json.h"
#include "fuzz_support.h"
#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"

using carpool::SaveData;
using carpool::SaveSystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& folder = fuzz_support::FreshDataFolder();
  fuzz_support::WriteText(folder / carpool::kSaveFileName, fuzz_support::Text(data, size));
  engine::Json loaded;
  {
    auto world = fuzz_support::QuietWorld(folder);
    SaveData& record = SaveData::Instance(*world);
    loaded = record;
    SaveSystem::SaveProgress(*world);
    fuzz_support::Check(engine::Json(record) == loaded, "saving changed the record: " + engine::CompactJson(record));
  }
  auto world = fuzz_support::QuietWorld(folder);
  const engine::Json reloaded = SaveData::Instance(*world);
  fuzz_support::Check(reloaded == loaded, "the record loaded as " + engine::CompactJson(loaded) + " came back as " +
                                              engine::CompactJson(reloaded));
  return 0;
}
