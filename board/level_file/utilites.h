#pragma once
// Conversions between the level file's number strings and vectors and rotations.
// Numbers are read and written in the culture-independent form ('.' decimal point).
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace carpool {

// A text that does not have the shape a reader expects.
class FormatException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Utilites {
 public:
  // "x,y,z"; throws FormatException("Invalid string format for Vector3.") unless there
  // are exactly three parts, and FormatException for a part that is not a number.
  static engine::Vec3 StringToVector3(std::string_view value);
  // "x,y,z,w" (vector part first); "Invalid string format for Quaternion." otherwise.
  static engine::Quat StringToQuaternion(std::string_view value);
  // Components rounded to three decimals, ties to even, joined by commas.
  static std::string Vector3ToString(const engine::Vec3& value);
  static std::string QuaternionToString(const engine::Quat& value);

  static float RoundToThreeDecimalPlaces(float value);
  static engine::Vec3 RoundToThreeDecimalPlaces(const engine::Vec3& value);
  static engine::Quat RoundToThreeDecimalPlaces(const engine::Quat& value);
  // Rounds and discards the result (kept for the level tools).
  static void ConverValue(float val) { (void)RoundToThreeDecimalPlaces(val); }

  // One culture-independent float; throws FormatException when it is not a number.
  static float ParseFloat(std::string_view text);
};

}  // namespace carpool
