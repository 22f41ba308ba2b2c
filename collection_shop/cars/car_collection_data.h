#pragma once
// The car collection as content: an ordered list of garages, each a drawn background that
// fills with its cars, one car per won level. Pictures are named: the interface draws a
// car from its name ("bus red": a bus painted red) and a garage from its background's name.
#include <string>
#include <vector>

#include "engine/storage/json.h"

namespace engine {
class World;
}

namespace carpool {

struct CarsData {
  std::string carImage;            // the car as it stands in the garage
  std::string progressSpEnabled;   // the coloured picture that fills during a level
  std::string progressSpDisabled;  // the grey picture behind it
};

struct Garages {
  std::string garageBg;  // the garage's background
  std::vector<CarsData> carsData;
};

struct CarCollectionData {
  std::vector<Garages> garages;
  std::string environmentData;  // the board environment it matches; nothing reads it

  const std::string& GetEnvironmentData() const { return environmentData; }

  // The shipped collection (data/CarCollectionData.json); a missing or unreadable asset
  // is logged and gives no garages, so no car is ever unlocked.
  static CarCollectionData Load(engine::World& world, const std::string& assetPath = "data/CarCollectionData.json");
};

void from_json(const engine::Json& j, CarsData& car);
void from_json(const engine::Json& j, Garages& garage);
void from_json(const engine::Json& j, CarCollectionData& data);

}  // namespace carpool
