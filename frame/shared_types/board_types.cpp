/*
 * Maps board enumerators to a display name or a seat count, with a neutral answer for values
 * outside the lists.
 */
#include "frame/shared_types/board_types.h"

namespace carpool {

const char* ColorName(Colors color) {
  switch (color) {
    case Colors::Green: return "Green";
    case Colors::Blue: return "Blue";
    case Colors::Red: return "Red";
    case Colors::Yellow: return "Yellow";
    case Colors::DarkBlue: return "DarkBlue";
    case Colors::Brown: return "Brown";
    case Colors::Orange: return "Orange";
    case Colors::White: return "White";
    case Colors::Gray: return "Gray";
    case Colors::Purple: return "Purple";
    // With no default label a compiler can warn about a new enumerator; a stray number such as 42
    // skips the switch and gives "None".
    case Colors::None: break;
  }
  return "None";
}

int SeatsOf(VehicleType type) {
  switch (type) {
    case VehicleType::FourSeater: return 4;
    case VehicleType::SixSeater: return 6;
    case VehicleType::TenSeater: return 10;
    case VehicleType::Garage: break;
  }
  return 0;
}


}  // namespace carpool
