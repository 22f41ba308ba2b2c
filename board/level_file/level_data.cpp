/*
 * Takes a level from JSON text to the pieces the board spawns, in two steps. ParseLevelText fills
 * the plain records through the from_json overloads, and ReadLevel turns those records into
 * positions, rotations and palette identities. ReadLevelText puts the full rule check in front of
 * both. A bad list, colour or JSON text stops the reading with LevelFormatError, while a bad
 * number string in a position or rotation comes out of ReadLevel as FormatException.
 */
#include "board/level_file/level_data.h"

#include <fmt/format.h>

#include <cstdint>
#include <limits>

#include "board/level_file/level_rules.h"
#include "board/level_file/utilites.h"

namespace carpool {
namespace {

// An absent member gives an empty list, so from_json accepts it and ReadLevel decides whether
// empty is allowed. Values are held only to the 32-bit range here; a colour off the palette is
// caught later, in CheckedIdentity.
template <class Enum>
std::vector<Enum> EnumList(const engine::Json& j, const char* member) {
  std::vector<Enum> out;
  if (!j.contains(member)) return out;
  const engine::Json& list = j.at(member);
  if (!list.is_array()) throw LevelFormatError(fmt::format("\"{}\" is not a list of numbers", member));
  for (const auto& e : list) {
    // True for signed and unsigned integers alike; 3.0 is stored as a float and is refused.
    if (!e.is_number_integer()) throw LevelFormatError(fmt::format("\"{}\" holds {} where a number belongs", member, e.dump()));
    // Read in 64 bits first: a plain get<int> would wrap 4294967299 round to 3.
    const bool fits = e.is_number_unsigned() ? e.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()}
                                             : e.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                                   e.get<int64_t>() <= std::numeric_limits<int32_t>::max();
    if (!fits) throw LevelFormatError(fmt::format("\"{}\" holds {}, which does not fit in 32 bits", member, e.dump()));
    out.push_back(static_cast<Enum>(e.get<int>()));
  }
  return out;
}

template <class Enum>
engine::Json NumberList(const std::vector<Enum>& values) {
  // Starting from an array makes an empty vector come out as [] and not as null, which EnumList
  // would refuse.
  engine::Json list = engine::Json::array();
  for (Enum e : values) list.push_back(static_cast<int>(e));
  return list;
}

std::string StringMember(const engine::Json& j, const char* member) {
  if (!j.contains(member)) return {};
  if (!j.at(member).is_string()) throw LevelFormatError(fmt::format("\"{}\" is not a text", member));
  return j.at(member).get<std::string>();
}

// The palette identity of a colour; a value off the palette would index past it (and the
// least int would overflow on the way), so it stops the reading.
int CheckedIdentity(Colors c) {
  const int value = static_cast<int>(c);
  if (value < 1 || value > kColorCount) throw LevelFormatError(fmt::format("colour {} is not a colour (1 to {})", value, kColorCount));
  return IdentityOf(c);
}

}  // namespace

void to_json(engine::Json& j, const SVehicleData& v) {
  j = engine::Json{{"t", NumberList(v.t)}, {"p", v.p}, {"r", v.r}, {"c", NumberList(v.c)}, {"g", v.g}};
}

void from_json(const engine::Json& j, SVehicleData& v) {
  if (!j.is_object()) throw LevelFormatError("a vehicle record is not an object");
  v.t = EnumList<VehicleType>(j, "t");
  v.c = EnumList<Colors>(j, "c");
  v.p = StringMember(j, "p");
  v.r = StringMember(j, "r");
  // Anything but a boolean reads as false here, making the record a single vehicle;
  // CheckLevelRules is what reports such a value.
  v.g = j.contains("g") && j.at("g").is_boolean() ? j.at("g").get<bool>() : false;
}

void to_json(engine::Json& j, const SParkingData& d) {
  engine::Json vd = engine::Json::array();
  for (const auto& v : d.VD) vd.push_back(v);
  j = engine::Json{{"VD", vd}, {"pc", NumberList(d.pc)}};
}

void from_json(const engine::Json& j, SParkingData& d) {
  if (!j.is_object()) throw LevelFormatError("the level text is not a JSON object");
  // Records are appended below, so a reused object must drop its old ones first.
  d.VD.clear();
  if (j.contains("VD")) {
    if (!j.at("VD").is_array()) throw LevelFormatError("\"VD\" is not a list");
    size_t index = 0;
    for (const auto& e : j.at("VD")) {
      // A record's own message does not know its place in the list, so it is thrown again with the
      // index in front: a text for "t" in the third record gives VD[2]: "t" is not a list of
      // numbers.
      try {
        d.VD.push_back(e.get<SVehicleData>());
      } catch (const LevelFormatError& error) {
        throw LevelFormatError(fmt::format("VD[{}]: {}", index, error.what()));
      }
      ++index;
    }
  }
  d.pc = EnumList<Colors>(j, "pc");
}

SParkingData ParseLevelText(std::string_view text) {
  std::string error;
  auto json = engine::ParseJson(text, &error);
  if (!json) throw LevelFormatError("the level text is not valid JSON: " + error);
  return json->get<SParkingData>();
}

LevelLayout ReadLevel(const SParkingData& data) {
  LevelLayout layout;
  for (size_t i = 0; i < data.VD.size(); ++i) {
    const SVehicleData& v = data.VD[i];
    LevelPiece piece;
    const engine::Vec3 p = Utilites::StringToVector3(v.p);
    // The file's height is parsed, and so must be a number, but is then dropped: "1.5,2,-3" stands
    // at (1.5, 0, -3).
    piece.position = {p.x, 0, p.z};
    piece.rotation = Utilites::StringToQuaternion(v.r);
    piece.isGarage = v.g;
    if (v.g) {
      // Both lists empty also passes, 0 against 0, and gives an empty garage.
      if (v.t.size() != v.c.size())
        throw LevelFormatError(fmt::format("VD[{}]: a garage needs as many types as colours ({} and {})", i,
                                           v.t.size(), v.c.size()));
      for (VehicleType t : v.t) piece.garageTypes.push_back(static_cast<int>(t));
      for (Colors c : v.c) piece.garageIdentities.push_back(CheckedIdentity(c));
    } else {
      // A single vehicle uses only the first type and the first colour; further entries are
      // ignored.
      if (v.t.empty() || v.c.empty())
        throw LevelFormatError(fmt::format("VD[{}]: a vehicle needs a type and a colour", i));
      piece.type = v.t[0];
      piece.identity = CheckedIdentity(v.c[0]);
    }
    layout.pieces.push_back(std::move(piece));
  }
  for (Colors c : data.pc) layout.passengers.push_back(CheckedIdentity(c));
  return layout;
}

// The text is parsed twice, once by the rules and once here. The rules read "p" and "r" with the
// same Utilites readers, so a text that passes raises no FormatException in ReadLevel.
LevelLayout ReadLevelText(std::string_view text) {
  const std::vector<LevelProblem> problems = CheckLevelRules(text);
  if (!problems.empty()) throw LevelFormatError(problems.front().Text());
  return ReadLevel(ParseLevelText(text));
}

}  // namespace carpool
