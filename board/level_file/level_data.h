#pragma once
// The level file: the vehicles and garages of the lot and the passenger queue.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frame/shared_types/board_types.h"
#include "engine/core/math.h"
#include "engine/storage/json.h"

namespace carpool {

// One record of "VD": a single vehicle, or a garage when g is set.
struct SVehicleData {
  std::vector<VehicleType> t;  // a vehicle: t[0]; a garage: the stacked types in release order
  std::string p;               // "x,y,z"
  std::string r;               // "x,y,z,w"
  std::vector<Colors> c;       // parallel to t
  bool g = false;
};

// The root record of a level file.
struct SParkingData {
  std::vector<SVehicleData> VD;
  std::vector<Colors> pc;  // element 0 is the head of the queue
};

// Member names "VD", "pc", "t", "p", "r", "c", "g"; missing members keep their defaults.
void to_json(engine::Json& j, const SVehicleData& v);
void from_json(const engine::Json& j, SVehicleData& v);
void to_json(engine::Json& j, const SParkingData& d);
void from_json(const engine::Json& j, SParkingData& d);

// A record as the board spawns it: position with y = 0, colours as palette identities.
struct LevelPiece {
  bool isGarage = false;
  VehicleType type = VehicleType::FourSeater;  // a single vehicle
  int identity = 0;                            // a single vehicle
  std::vector<int> garageTypes;                // a garage, in release order
  std::vector<int> garageIdentities;           // a garage, in release order
  engine::Vec3 position{0, 0, 0};
  engine::Quat rotation{1, 0, 0, 0};
};

struct LevelLayout {
  std::vector<LevelPiece> pieces;
  std::vector<int> passengers;  // identities, head first
};

// Parses a level text without the level rules. Throws LevelFormatError for a text that is
// not a level (with a message saying where).
SParkingData ParseLevelText(std::string_view text);
// Reads records without the level rules (for boards that are no whole level). Throws
// FormatException for a bad number string, LevelFormatError for bad lists and colours.
LevelLayout ReadLevel(const SParkingData& data);
// The board of a level text that keeps every level rule (level_rules.h); otherwise throws
// LevelFormatError with the first broken rule, as "VD[3].c[0]: colour 11 is not a colour (1 to 10)".
LevelLayout ReadLevelText(std::string_view text);

class LevelFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace carpool
