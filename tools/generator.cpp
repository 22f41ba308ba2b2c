#include "tools/generator.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "app/scene_layout.h"
#include "board/level_file/level_data.h"
#include "board/level_file/utilites.h"
#include "engine/core/math.h"
#include "frame/level_progression/level_manager.h"
#include "tools/level_model.h"

namespace carpool::tools {
namespace {

// Vehicle centres stay inside this square of the lot (board units), so every vehicle
// stands on the tarmac and inside the lot's boundaries.
constexpr float kArea = 6.6f;
constexpr float kGap = 0.25f;  // between neighbours
constexpr size_t kMaxStates = 40000;  // about 100 ms of search

struct Footprint {
  float x, z, halfX, halfZ;  // an axis-aligned rectangle in board units
  bool Overlaps(const Footprint& o) const {
    return std::abs(x - o.x) < halfX + o.halfX + kGap && std::abs(z - o.z) < halfZ + o.halfZ + kGap;
  }
};

struct Piece {
  bool garage = false;
  std::vector<int> types;  // one for a vehicle; the stack for a garage (release order)
  std::vector<int> colours;
  float x = 0, z = 0;
  int yaw = 0;  // 0, 90, 180 or 270 degrees
};

Footprint FootprintOf(float x, float z, int yaw, float length, float width) {
  const bool across = yaw == 90 || yaw == 270;
  return {x, z, (across ? length : width) / 2, (across ? width : length) / 2};
}

std::string Text(const std::vector<Piece>& pieces, const std::vector<int>& queue) {
  SParkingData data;
  for (const Piece& p : pieces) {
    SVehicleData v;
    for (int t : p.types) v.t.push_back(static_cast<VehicleType>(t));
    for (int c : p.colours) v.c.push_back(ColorOfIdentity(c));
    v.p = Utilites::Vector3ToString({p.x, 0, p.z});
    v.r = Utilites::QuaternionToString(engine::EulerDegrees(0, static_cast<float>(p.yaw), 0));
    v.g = p.garage;
    data.VD.push_back(std::move(v));
  }
  for (int c : queue) data.pc.push_back(ColorOfIdentity(c));
  return engine::Json(data).dump();
}

// An order in which the vehicles can leave, following the blockers and the garages; the
// vehicles that can never leave (facing each other, facing a garage) are left in `stuck`.
std::vector<int> FreeOrder(const LevelModel& model, std::mt19937& random, std::vector<int>& stuck) {
  const int n = static_cast<int>(model.vehicles.size());
  std::vector<bool> present(n, false), gone(n, false);
  std::vector<int> height;
  for (int i = 0; i < model.lotVehicleCount; ++i) present[i] = true;
  for (const auto& g : model.garages) height.push_back(static_cast<int>(g.stack.size()));
  auto clear = [&](const std::vector<int>& set) {
    return std::none_of(set.begin(), set.end(), [&](int v) { return present[v]; });
  };
  auto release = [&] {
    for (size_t g = 0; g < model.garages.size(); ++g) {
      const auto& garage = model.garages[g];
      const int top = height[g] - 1;
      if (top < 0 || garage.clearanceBlockedForEver[top] || !clear(garage.clearance[top])) continue;
      present[garage.stack[top]] = true;
      --height[g];
    }
  };
  release();
  std::vector<int> order;
  while (static_cast<int>(order.size()) < n) {
    std::vector<int> free;
    for (int v = 0; v < n; ++v)
      if (present[v] && !model.vehicles[v].blockedForEver && clear(model.vehicles[v].blockers)) free.push_back(v);
    if (free.empty()) break;
    const int v = free[std::uniform_int_distribution<size_t>(0, free.size() - 1)(random)];
    present[v] = false;
    gone[v] = true;
    order.push_back(v);
    release();
  }
  stuck.clear();
  for (int v = 0; v < n; ++v)
    if (!gone[v]) stuck.push_back(v);
  return order;
}

// Takes out the pieces of stuck vehicles: a lot vehicle alone, a garage with its whole stack.
void RemoveStuck(const LevelModel& model, const std::vector<int>& stuck, std::vector<Piece>& pieces) {
  std::vector<bool> drop(pieces.size(), false);
  std::vector<size_t> lot, garages;
  for (size_t i = 0; i < pieces.size(); ++i) (pieces[i].garage ? garages : lot).push_back(i);
  for (int v : stuck) {
    const ModelVehicle& vehicle = model.vehicles[v];
    if (vehicle.garage < 0 && v < static_cast<int>(lot.size())) drop[lot[v]] = true;
    if (vehicle.garage >= 0 && vehicle.garage < static_cast<int>(garages.size())) drop[garages[vehicle.garage]] = true;
  }
  std::vector<Piece> kept;
  for (size_t i = 0; i < pieces.size(); ++i)
    if (!drop[i]) kept.push_back(std::move(pieces[i]));
  pieces = std::move(kept);
}

// The queue: each vehicle's seats in its colour, in a free order shuffled within reach of
// the holding points and split into interleaved runs as the mixing grows.
std::vector<int> QueueFor(const LevelModel& model, std::vector<int> order, double mixing, std::mt19937& random) {
  const int window = 1 + static_cast<int>(std::round(mixing * 3.4));  // at most four: five points hold them
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    const size_t j = std::min(order.size() - 1, i + std::uniform_int_distribution<size_t>(0, window - 1)(random));
    std::swap(order[i], order[j]);
  }
  std::vector<int> queue;
  std::vector<std::pair<int, int>> open;  // vehicle colour, seats still to queue
  size_t next = 0;
  std::uniform_real_distribution<double> chance(0, 1);
  while (next < order.size() || !open.empty()) {
    // Keep up to `window` vehicles' passengers interleaving, as the points can hold them.
    while (next < order.size() && static_cast<int>(open.size()) < window) {
      const ModelVehicle& v = model.vehicles[order[next++]];
      open.emplace_back(v.colour, v.seats);
    }
    size_t pick = 0;
    if (open.size() > 1 && chance(random) < mixing) pick = std::uniform_int_distribution<size_t>(0, open.size() - 1)(random);
    const int run = std::min(open[pick].second, 1 + std::uniform_int_distribution<int>(0, 3)(random));
    queue.insert(queue.end(), run, open[pick].first);
    open[pick].second -= run;
    if (open[pick].second == 0) open.erase(open.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  return queue;
}

std::optional<std::vector<Piece>> Place(const LevelPlan& plan, std::mt19937& random) {
  std::vector<Piece> pieces;
  std::vector<Footprint> taken;
  std::uniform_real_distribution<float> coord(-kArea, kArea);
  std::uniform_real_distribution<double> chance(0, 1);
  auto colour = [&] { return std::uniform_int_distribution<int>(0, plan.colours - 1)(random); };
  auto type = [&] {
    const double r = chance(random);
    return r < plan.tenShare ? 2 : (r < plan.tenShare + plan.sixShare ? 1 : 0);
  };
  // Headings: mostly toward the road (board +z turns to the road's side), some across, few away.
  auto yaw = [&] {
    const double r = chance(random);
    return r < 0.45 ? 0 : (r < 0.65 ? 90 : (r < 0.85 ? 270 : 180));
  };
  auto fits = [&](const Footprint& f) {
    if (std::abs(f.x) + f.halfX > kArea + 1.1f || std::abs(f.z) + f.halfZ > kArea + 1.1f) return false;
    return std::none_of(taken.begin(), taken.end(), [&](const Footprint& o) { return o.Overlaps(f); });
  };
  for (int g = 0; g < plan.garages; ++g) {
    for (int attempt = 0; attempt < 200; ++attempt) {
      Piece p{true, {}, {}, std::round(coord(random) * 2) / 2, std::round(coord(random) * 2) / 2, yaw()};
      // The garage and the place in front of its mouth where it puts its vehicles.
      const Footprint body = FootprintOf(p.x, p.z, p.yaw, layout::kGarageSize.z, layout::kGarageSize.x);
      const float ahead = layout::kGaragePushOut[2] + 0.6f;
      const float rad = glm::radians(static_cast<float>(p.yaw));
      const Footprint mouth = FootprintOf(p.x + std::sin(rad) * ahead, p.z + std::cos(rad) * ahead, p.yaw, 3.6f, 1.4f);
      if (!fits(body) || !fits(mouth)) continue;
      for (int k = 0; k < plan.garageStack; ++k) {
        p.types.push_back(std::min(type(), 1));
        p.colours.push_back(colour());
      }
      taken.push_back(body);
      taken.push_back(mouth);
      pieces.push_back(std::move(p));
      break;
    }
  }
  int placed = 0;
  for (int attempt = 0; attempt < 4000 && placed < plan.vehicles; ++attempt) {
    const int t = type();
    const layout::VehicleShape shape = layout::kVehicleShapes[t];
    Piece p{false, {t}, {colour()}, std::round(coord(random) * 2) / 2, std::round(coord(random) * 2) / 2, yaw()};
    const Footprint f = FootprintOf(p.x, p.z, p.yaw, shape.length, shape.width);
    if (!fits(f)) continue;
    taken.push_back(f);
    pieces.push_back(std::move(p));
    ++placed;
  }
  if (placed < plan.vehicles) return std::nullopt;
  return pieces;
}

}  // namespace

bool LevelPlan::Hard() const { return LevelManager::IsHardLevelNumber(level); }

LevelPlan PlanFor(int level) {
  LevelPlan plan;
  plan.level = level;
  const bool hard = plan.Hard();
  if (level == 1) {
    plan.vehicles = 3;
    plan.colours = 2;
    plan.target = 0;
    return plan;
  }
  const double t = std::clamp((level - 1) / 199.0, 0.0, 1.0);
  const double push = hard ? 0.12 : 0.0;  // hard levels stand above their neighbours
  plan.vehicles = static_cast<int>(std::round(4 + 18 * std::pow(t, 0.7))) + (hard ? 2 : 0);
  plan.colours = std::clamp(2 + static_cast<int>(std::round(7 * std::pow(t, 0.8))) + (hard ? 1 : 0), 2, 10);
  plan.sixShare = level >= 4 ? std::min(0.4, 0.15 + t * 0.5) : 0.0;
  plan.tenShare = level >= 12 ? std::min(0.25, t * 0.4) : 0.0;
  plan.garages = level >= 60 ? (level >= 130 ? 3 : 2) : (level >= 15 ? 1 : 0);
  if (hard && level >= 15) plan.garages = std::min(3, plan.garages + 1);
  plan.garageStack = 2 + static_cast<int>(std::round(2 * t));
  plan.mixing = std::clamp(0.15 + 0.75 * t + push, 0.0, 1.0);
  plan.target = std::clamp(0.08 + 0.55 * t + push, 0.0, 1.0);
  return plan;
}

double Difficulty(const SolveResult& result) {
  if (!result.solvable) return 1;
  const double tight = 1.0 - std::clamp(result.freePointSlackMin, 0, 5) / 5.0;
  const double few = 1.0 / (1.0 + std::max(0, result.winningFirstMoves - 1));
  return std::clamp(0.55 * result.deadEndShare + 0.3 * tight + 0.15 * few, 0.0, 1.0);
}

std::optional<GeneratedLevel> GenerateLevel(const LevelPlan& plan, uint32_t seed, int maxAttempts) {
  std::optional<GeneratedLevel> best;
  // One world for every board the attempts build.
  ModelWorld world;
  for (int attempt = 0; attempt < maxAttempts; ++attempt) {
    std::mt19937 random(seed * 1000003u + static_cast<uint32_t>(plan.level) * 7919u + static_cast<uint32_t>(attempt));
    auto pieces = Place(plan, random);
    if (!pieces) continue;
    // The blockers do not depend on the queue: read them with an empty one, and take out
    // what can never leave until every vehicle can.
    LevelModel shape;
    std::vector<int> order, stuck;
    for (int round = 0; round < 4; ++round) {
      std::string error;
      // No queue yet: a board, not a level, so it is read without the level rules.
      shape = BuildLevelModel(world.Get(), ReadLevel(ParseLevelText(Text(*pieces, {}))), &error);
      if (!error.empty() || shape.vehicles.empty()) break;
      order = FreeOrder(shape, random, stuck);
      if (stuck.empty()) break;
      RemoveStuck(shape, stuck, *pieces);
    }
    if (shape.vehicles.empty() || !stuck.empty() || order.size() < 2) continue;
    const std::vector<int> queue = QueueFor(shape, order, plan.mixing, random);
    GeneratedLevel candidate;
    candidate.text = Text(*pieces, queue);
    LevelModel model = shape;
    model.passengers = queue;
    // A level the search cannot decide quickly is no use: the game's tools must answer at once.
    SolveOptions options;
    options.maxStates = kMaxStates;
    candidate.solution = Solve(model, options);
    // Undecided within the budget (the figures too) is no use: the tools must answer at once.
    if (!candidate.solution.solvable || candidate.solution.gaveUp) continue;
    candidate.difficulty = Difficulty(candidate.solution);
    candidate.attempts = attempt + 1;
    if (!best || std::abs(candidate.difficulty - plan.target) < std::abs(best->difficulty - plan.target)) best = candidate;
    if (std::abs(best->difficulty - plan.target) < 0.05) break;
  }
  return best;
}

}  // namespace carpool::tools
