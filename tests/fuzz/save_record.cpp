// The player's record read from any text in its save file, as the game starts; then written
// as the game writes it and read again, which must give back exactly the record, undamaged
// and with a matching digest.
#include "fuzz_support.h"
#include "persistence/save_record/save_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const carpool::SaveRecordRead first = carpool::ReadSaveRecord(fuzz_support::Text(data, size));
  const std::string written = carpool::SignedSaveText(first.record);
  const carpool::SaveRecordRead again = carpool::ReadSaveRecord(written);
  fuzz_support::Check(again.readable, "the written record does not read: " + again.problem);
  fuzz_support::Check(again.damage.empty(), "the written record reads with damage: " + (again.damage.empty() ? "" : again.damage.front()));
  fuzz_support::Check(again.digestMatches, "the written record's digest does not match");
  carpool::SaveData expected = first.record;
  expected.HashOfSaveData = again.record.HashOfSaveData;
  fuzz_support::Check(again.record == expected, "the record came back changed: " + written);
  return 0;
}
