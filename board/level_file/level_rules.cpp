#include "board/level_file/level_rules.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#include "board/garages/garage_body.h"
#include "board/level_file/utilites.h"
#include "engine/storage/files.h"
#include "engine/storage/json.h"
#include "frame/shared_types/board_types.h"

namespace carpool {
namespace {

using engine::Json;

constexpr int kLastType = static_cast<int>(VehicleType::TenSeater);
// The rounding of three decimals in the files leaves a rotation's length within 0.002 of one.
constexpr float kRotationLengthSlack = 0.01f;
// Garages may touch; a shared strip thinner than this is not an overlap.
constexpr float kTouching = 1e-3f;

// A JSON value as a message shows it, cut short when long.
std::string Shown(const Json& value) {
  std::string text = value.dump();
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

// A garage's body seen from above: its corners and the directions of its edges in x, z.
struct Footprint {
  size_t record = 0;
  std::vector<engine::Vec2> corners;
  std::vector<engine::Vec2> edges;
};

Footprint FootprintOf(size_t record, const engine::Vec3& position, const engine::Quat& rotation) {
  Footprint f;
  f.record = record;
  const engine::Quat q = glm::normalize(rotation);
  const engine::Vec3 half = kGarageBodySize * 0.5f;
  const engine::Vec3 centre{position.x, half.y, position.z};
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        const engine::Vec3 c = centre + q * engine::Vec3(half.x * sx, half.y * sy, half.z * sz);
        f.corners.push_back({c.x, c.z});
      }
  for (const engine::Vec3 axis : {engine::Vec3(1, 0, 0), engine::Vec3(0, 1, 0), engine::Vec3(0, 0, 1)}) {
    const engine::Vec3 d = q * axis;
    if (std::hypot(d.x, d.z) > 1e-4f) f.edges.push_back({d.x, d.z});
  }
  return f;
}

// Separating axes: two outlines seen from above overlap unless some edge's normal parts them.
bool Overlap(const Footprint& a, const Footprint& b) {
  for (const Footprint* f : {&a, &b})
    for (const engine::Vec2& edge : f->edges) {
      const engine::Vec2 normal = glm::normalize(engine::Vec2(-edge.y, edge.x));
      float minA = std::numeric_limits<float>::max(), maxA = -minA, minB = minA, maxB = -minA;
      for (const engine::Vec2& c : a.corners) {
        minA = std::min(minA, glm::dot(c, normal));
        maxA = std::max(maxA, glm::dot(c, normal));
      }
      for (const engine::Vec2& c : b.corners) {
        minB = std::min(minB, glm::dot(c, normal));
        maxB = std::max(maxB, glm::dot(c, normal));
      }
      if (maxA <= minB + kTouching || maxB <= minA + kTouching) return false;
    }
  return true;
}

class RuleCheck {
 public:
  std::vector<LevelProblem> Run(std::string_view text) {
    std::string error;
    const auto json = engine::ParseJson(text, &error);
    if (!json) {
      Add("level", "the level text is not valid JSON: " + error);
    } else if (!json->is_object()) {
      Add("level", "the level text is not a JSON object");
    } else {
      Level(*json);
    }
    return std::move(out_);
  }

 private:
  void Level(const Json& level) {
    const Json* records = List(level, "VD", "VD");
    if (records)
      for (size_t i = 0; i < records->size(); ++i) Record((*records)[i], i);
    if (vehicles_ == 0 && (records || !level.contains("VD"))) Add("VD", "no vehicles");
    if (const Json* queue = List(level, "pc", "pc")) {
      for (size_t j = 0; j < queue->size(); ++j)
        if (const auto colour = Colour((*queue)[j], fmt::format("pc[{}]", j))) ++riders_[*colour];
      if (queue->empty()) Add("pc", "no passengers");
    } else if (!level.contains("pc")) {
      Add("pc", "no passengers");
    }
    for (size_t a = 0; a < garages_.size(); ++a)
      for (size_t b = a + 1; b < garages_.size(); ++b)
        if (Overlap(garages_[a], garages_[b]))
          Add(fmt::format("VD[{}]", garages_[a].record), fmt::format("overlaps VD[{}]", garages_[b].record));
    // A colour with more passengers than seats never empties the queue; more seats than
    // passengers leave a vehicle that never fills and never leaves.
    if (out_.empty()) {
      std::map<int, int> colours = seats_;
      for (const auto& entry : riders_) colours.try_emplace(entry.first, 0);
      for (const auto& entry : colours) {
        const int c = entry.first;
        if (seats_[c] != riders_[c])
          Add("pc", fmt::format("colour {} has {} passengers and {} seats", c, riders_[c], seats_[c]));
      }
    }
  }

  void Add(std::string path, std::string message) { out_.push_back({std::move(path), std::move(message)}); }

  // The list `member` of `object`; none (and a problem) when it is something else, none when absent.
  const Json* List(const Json& object, const char* member, const std::string& path) {
    if (!object.contains(member)) return nullptr;
    const Json& value = object.at(member);
    if (!value.is_array()) {
      Add(path, fmt::format("{} is not a list", Shown(value)));
      return nullptr;
    }
    return &value;
  }

  // A whole number that fits in 32 bits.
  std::optional<int> Int32(const Json& value, const std::string& path) {
    if (value.is_number_unsigned()) {
      const uint64_t v = value.get<uint64_t>();
      if (v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return static_cast<int>(v);
    } else if (value.is_number_integer()) {
      const int64_t v = value.get<int64_t>();
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) return static_cast<int>(v);
    } else {
      Add(path, fmt::format("{} is not a whole number", Shown(value)));
      return std::nullopt;
    }
    Add(path, fmt::format("{} does not fit in 32 bits", Shown(value)));
    return std::nullopt;
  }

  std::optional<int> Colour(const Json& value, const std::string& path) {
    const auto c = Int32(value, path);
    if (!c) return std::nullopt;
    if (*c < 1 || *c > kColorCount) {
      Add(path, fmt::format("colour {} is not a colour (1 to {})", *c, kColorCount));
      return std::nullopt;
    }
    return c;
  }

  std::optional<int> Type(const Json& value, const std::string& path) {
    const auto t = Int32(value, path);
    if (!t) return std::nullopt;
    if (*t < 0 || *t > kLastType) {
      Add(path, fmt::format("type {} is not a vehicle type (0 to {})", *t, kLastType));
      return std::nullopt;
    }
    return t;
  }

  // The text member `member`, or the empty text when absent (which no number string accepts).
  std::optional<std::string> Text(const Json& record, const char* member, const std::string& path) {
    if (!record.contains(member)) return std::string();
    if (!record.at(member).is_string()) {
      Add(path, fmt::format("{} is not a text", Shown(record.at(member))));
      return std::nullopt;
    }
    return record.at(member).get<std::string>();
  }

  void Record(const Json& record, size_t index) {
    const std::string at = fmt::format("VD[{}]", index);
    if (!record.is_object()) {
      Add(at, "a vehicle record is not an object");
      ++vehicles_;  // a record all the same: no "no vehicles" on top
      return;
    }
    const size_t before = out_.size();
    bool garage = false;
    if (record.contains("g")) {
      if (record.at("g").is_boolean()) garage = record.at("g").get<bool>();
      else Add(at + ".g", fmt::format("{} is not true or false", Shown(record.at("g"))));
    }
    std::vector<int> types, colours;
    size_t typeCount = 0, colourCount = 0;
    if (const Json* t = List(record, "t", at + ".t")) {
      typeCount = t->size();
      for (size_t j = 0; j < t->size(); ++j)
        if (const auto type = Type((*t)[j], fmt::format("{}.t[{}]", at, j))) types.push_back(*type);
    }
    if (const Json* c = List(record, "c", at + ".c")) {
      colourCount = c->size();
      for (size_t j = 0; j < c->size(); ++j)
        if (const auto colour = Colour((*c)[j], fmt::format("{}.c[{}]", at, j))) colours.push_back(*colour);
    }
    vehicles_ += garage ? typeCount : 1;
    if (garage) {
      if (typeCount != colourCount)
        Add(at, fmt::format("a garage needs as many types as colours ({} and {})", typeCount, colourCount));
    } else {
      // A member that is not a list has had its problem already.
      if (typeCount == 0 && (!record.contains("t") || record.at("t").is_array())) Add(at + ".t", "no vehicle type");
      if (colourCount == 0 && (!record.contains("c") || record.at("c").is_array())) Add(at + ".c", "no colour");
    }
    // Plain values and flags rather than optionals: g++ cannot follow the optionals here.
    engine::Vec3 position{0, 0, 0};
    engine::Quat rotation = engine::IdentityQuat();
    if (const auto p = Text(record, "p", at + ".p")) {
      try {
        position = Utilites::StringToVector3(*p);
        if (std::abs(position.x) > kLevelPositionLimit || std::abs(position.z) > kLevelPositionLimit)
          Add(at + ".p", fmt::format("{} lies far outside the lot (x and z stay within {} of its centre)",
                                     Shown(record.at("p")), kLevelPositionLimit));
      } catch (const FormatException& e) {
        Add(at + ".p", e.what());
      }
    }
    if (const auto r = Text(record, "r", at + ".r")) {
      try {
        rotation = Utilites::StringToQuaternion(*r);
        const float length = glm::length(rotation);
        if (!(std::abs(length - 1) <= kRotationLengthSlack))
          Add(at + ".r", fmt::format("is not a rotation (its length is {:.3g}, not 1)", length));
      } catch (const FormatException& e) {
        Add(at + ".r", e.what());
      }
    }
    if (out_.size() != before) return;
    // A whole record: its seats count, and a garage's body is placed.
    const size_t count = garage ? types.size() : 1;
    for (size_t j = 0; j < count; ++j) seats_[colours[j]] += SeatsOf(static_cast<VehicleType>(types[j]));
    if (garage) garages_.push_back(FootprintOf(index, position, rotation));
  }

  std::vector<LevelProblem> out_;
  size_t vehicles_ = 0;
  std::map<int, int> seats_, riders_;
  std::vector<Footprint> garages_;
};

}  // namespace

std::vector<LevelProblem> CheckLevelRules(std::string_view text) { return RuleCheck().Run(text); }

std::optional<std::string> ReadLevelFile(const std::filesystem::path& path, std::string* error) {
  return engine::ReadRegularFile(path, kLevelFileByteLimit, error);
}

}  // namespace carpool
