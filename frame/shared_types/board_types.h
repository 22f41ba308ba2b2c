#pragma once
// The board's shared enumerations; level files store their numbers.

namespace carpool {

// Colour of a vehicle or passenger. At run time a piece carries identity = value - 1,
// the index into the board palette.
enum class Colors : int {
  None = 0,
  Green = 1,
  Blue = 2,
  Red = 3,
  Yellow = 4,
  DarkBlue = 5,
  Brown = 6,
  Orange = 7,
  White = 8,
  Gray = 9,
  Purple = 10,
};
inline constexpr int kColorCount = 10;

// The English name of a colour ("Green", "DarkBlue", ...); "None" for anything else.
const char* ColorName(Colors color);
inline int IdentityOf(Colors color) { return static_cast<int>(color) - 1; }
inline Colors ColorOfIdentity(int identity) { return static_cast<Colors>(identity + 1); }
inline bool IsPaletteIdentity(int identity) { return identity >= 0 && identity < kColorCount; }

enum class VehicleType : int { FourSeater = 0, SixSeater = 1, TenSeater = 2, Garage = 3 };

// Seats of a vehicle type; 0 for a garage.
int SeatsOf(VehicleType type);

enum class BusState : int { MoveToPickPoint = 0, WaitingForPassengers = 1, MoveToExitPoint = 2, None = 3 };

}  // namespace carpool
