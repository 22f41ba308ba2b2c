// The dictionary store loaded from any text in its file (the first value put in loads it);
// then written and loaded again in a new world, which must hold exactly the same entries.
#include "engine/core/world.h"
#include "fuzz_support.h"
#include "persistence/dictionary_store/save_load.h"

using carpool::SaveLoad;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& folder = fuzz_support::FreshDataFolder();
  std::vector<std::pair<std::string, std::string>> entries;
  {
    auto world = fuzz_support::QuietWorld(folder);
    SaveLoad& store = SaveLoad::Of(*world);
    fuzz_support::WriteText(store.GetPath(), fuzz_support::Text(data, size));
    store.Save("fuzz", 1);
    entries = store.Entries();
    store.SaveProgress();
  }
  auto world = fuzz_support::QuietWorld(folder);
  SaveLoad& again = SaveLoad::Of(*world);
  again.Save("fuzz", 1);
  fuzz_support::Check(again.Entries() == entries, "the store's " + std::to_string(entries.size()) +
                                                      " entries came back as " + std::to_string(again.Entries().size()));
  return 0;
}
