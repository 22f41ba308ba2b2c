#pragma once
// The rules a level file keeps before anything builds it: the game refuses a file that
// breaks one, and the level tools report the same problems with the same words.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace carpool {

// One broken rule: where in the file ("level", "VD[3].c[0]", "pc") and what is wrong.
struct LevelProblem {
  std::string path;
  std::string message;

  // "VD[3].c[0]: colour 11 is not a colour (1 to 10)"
  std::string Text() const { return path + ": " + message; }
};

// How far from the lot's centre a vehicle or garage may stand, in x and in z, in the file's
// units. The lot is a 17-unit square whose boundary markers stand 10 from its centre, and
// every shipped level keeps its bodies within 8.1; twice the markers' distance leaves room for levels
// that stand close to the edge (the level tools report those) while refusing a damaged
// number long before it can break the board's arithmetic.
inline constexpr float kLevelPositionLimit = 20;

// No real level file comes near this (the largest shipped one holds 3108 bytes).
inline constexpr std::size_t kLevelFileByteLimit = 4 * 1024 * 1024;

// Every rule `text` breaks, in file order; empty when the game can play it. The rules:
// the text is a JSON object; "VD" and "pc" are lists; every number of "t", "c" and "pc" is
// a whole number that fits in 32 bits, each type is 0, 1 or 2 and each colour 1 to 10; a
// single vehicle has a type and a colour; a garage has as many types as colours (none is
// an empty garage); "p" and "r" hold three and four numbers, the position within
// kLevelPositionLimit and the rotation of unit length; "g" is true or false; no two
// garages' bodies overlap; there are vehicles and passengers, and each colour has exactly
// as many seats as passengers. Seats are compared only when every record is whole.
// Never throws, whatever the text holds.
std::vector<LevelProblem> CheckLevelRules(std::string_view text);

// The bytes of a level file: a regular file of at most kLevelFileByteLimit bytes. A FIFO or
// a device is refused without waiting on it; `error` says why a file is not read.
std::optional<std::string> ReadLevelFile(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace carpool
