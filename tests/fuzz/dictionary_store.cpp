// The dictionary store read from any text in its file; its entries written as the game writes
// them and read again, which must give back the same entries with a matching digest.
#include "fuzz_support.h"
#include "persistence/dictionary_store/save_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const carpool::DictionaryStoreRead first = carpool::ReadDictionaryStore(fuzz_support::Text(data, size));
  if (!first.readable) return 0;
  const carpool::DictionaryStoreRead again = carpool::ReadDictionaryStore(carpool::DictionaryStoreText(first.information._savedData));
  fuzz_support::Check(again.readable && again.digestMatches, "the written store does not read back signed: " + again.problem);
  fuzz_support::Check(again.information._savedData == first.information._savedData, "the store's entries came back changed");
  return 0;
}
