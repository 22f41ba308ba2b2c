/*
 * Turns the garage asset's JSON into structs by overloads that call one another: the collection
 * converts its garages, and each garage its cars. Load runs that chain and gives back either the
 * whole result or an empty collection.
 */
#include "collection_shop/cars/car_collection_data.h"

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/storage/storage.h"

namespace carpool {

void from_json(const engine::Json& j, CarsData& car) {
  engine::ReadMember(j, "carImage", car.carImage);
  engine::ReadMember(j, "progressSpEnabled", car.progressSpEnabled);
  engine::ReadMember(j, "progressSpDisabled", car.progressSpDisabled);
}

void from_json(const engine::Json& j, Garages& garage) {
  engine::ReadMember(j, "garageBg", garage.garageBg);
  // An absent or non-array member leaves the list as it was, so a new garage stays without cars.
  if (auto it = j.find("carsData"); it != j.end() && it->is_array()) garage.carsData = it->get<std::vector<CarsData>>();
}

void from_json(const engine::Json& j, CarCollectionData& data) {
  if (auto it = j.find("garages"); it != j.end() && it->is_array()) data.garages = it->get<std::vector<Garages>>();
  engine::ReadMember(j, "environmentData", data.environmentData);
}

CarCollectionData CarCollectionData::Load(engine::World& world, const std::string& assetPath) {
  const auto json = engine::ReadDataAsset(world, assetPath, "the menu has no car garage");
  if (!json) return {};
  // One bad nested value throws out of the whole conversion, so garages already read are dropped
  // too.
  try {
    return json->get<CarCollectionData>();
  } catch (const engine::Json::exception& e) {
    world.GetLog().Error(fmt::format("The data asset {} could not be read: {}", assetPath, e.what()));
    return {};
  }
}

}  // namespace carpool
