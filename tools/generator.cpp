#include "tools/generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <set>

#include "app/scene_layout.h"
#include "board/level_file/level_data.h"
#include "board/level_file/utilites.h"
#include "engine/core/math.h"
#include "frame/level_progression/level_manager.h"
#include "tools/level_model.h"

namespace carpool::tools {
namespace {

// Every body stays inside this half-width of the lot's square (board units), on the tarmac
// and clear of its painted edge.
constexpr float kEdge = 8.1f;
constexpr float kGap = 0.2f;           // between neighbours' bodies
constexpr float kWidest = 1.2f;        // the widest vehicle's width
constexpr size_t kMaxStates = 40000;   // about 100 ms of search

// A body on the lot: a rectangle turned by `yaw` degrees (0 faces the road's side, +z).
struct Body {
  float x = 0, z = 0;
  int yaw = 0;
  float halfLength = 0, halfWidth = 0;  // along and across the heading

  std::array<float, 2> Forward() const {
    const float r = glm::radians(static_cast<float>(yaw));
    return {std::sin(r), std::cos(r)};
  }
  // Half the extent of the body along the unit axis (ax, az).
  float Reach(float ax, float az) const {
    const auto f = Forward();
    return halfLength * std::abs(f[0] * ax + f[1] * az) + halfWidth * std::abs(-f[1] * ax + f[0] * az);
  }
  bool Overlaps(const Body& o) const {
    // Separating axes: the two bodies' own axes.
    const auto f1 = Forward(), f2 = o.Forward();
    const std::array<std::array<float, 2>, 4> axes{{{f1[0], f1[1]}, {-f1[1], f1[0]}, {f2[0], f2[1]}, {-f2[1], f2[0]}}};
    for (const auto& a : axes) {
      const float d = std::abs((o.x - x) * a[0] + (o.z - z) * a[1]);
      if (d >= Reach(a[0], a[1]) + o.Reach(a[0], a[1]) + kGap) return false;
    }
    return true;
  }
  bool InsideLot() const { return std::abs(x) + Reach(1, 0) <= kEdge && std::abs(z) + Reach(0, 1) <= kEdge; }
};

static_assert(layout::kVehicleShapes[2].width == kWidest && layout::kVehicleShapes[0].width <= kWidest && layout::kVehicleShapes[1].width <= kWidest);

Body VehicleBody(float x, float z, int yaw, int type) {
  const layout::VehicleShape s = layout::kVehicleShapes[type];
  return {x, z, yaw, s.length / 2, s.width / 2};
}

Body GarageBody(float x, float z, int yaw) { return {x, z, yaw, layout::kGarageSize.z / 2, layout::kGarageSize.x / 2}; }

// The place before a garage's mouth where it puts its vehicles, kept clear.
Body MouthBody(const Body& garage) {
  const float ahead = layout::kGaragePushOut[2] + 0.6f;
  const auto f = garage.Forward();
  return {garage.x + f[0] * ahead, garage.z + f[1] * ahead, garage.yaw, 1.8f, 0.7f};
}

struct Piece {
  bool garage = false;
  std::vector<int> types;  // one for a vehicle; the stack for a garage (release order)
  std::vector<int> colours;
  float x = 0, z = 0;
  int yaw = 0;
};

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

double CoverageOf(const std::vector<Piece>& pieces) {
  double area = 0;
  for (const Piece& p : pieces) {
    if (p.garage) {
      area += layout::kGarageSize.x * layout::kGarageSize.z;
    } else {
      const layout::VehicleShape s = layout::kVehicleShapes[p.types[0]];
      area += s.length * s.width;
    }
  }
  return area / (layout::kLotSize * layout::kLotSize);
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

// The rounds in which the vehicles could leave if every free one left at once: round 0
// is free at the start, round 1 once round 0 is gone, and so on.
std::vector<int> Rounds(const LevelModel& model) {
  const int n = static_cast<int>(model.vehicles.size());
  std::vector<int> round(n, -1);
  std::vector<bool> present(n, false);
  std::vector<int> height;
  for (int i = 0; i < model.lotVehicleCount; ++i) present[i] = true;
  for (const auto& g : model.garages) height.push_back(static_cast<int>(g.stack.size()));
  auto clear = [&](const std::vector<int>& set) {
    return std::none_of(set.begin(), set.end(), [&](int v) { return present[v]; });
  };
  for (int r = 0;; ++r) {
    for (size_t g = 0; g < model.garages.size(); ++g) {
      const int top = height[g] - 1;
      if (top >= 0 && !model.garages[g].clearanceBlockedForEver[top] && clear(model.garages[g].clearance[top])) {
        present[model.garages[g].stack[top]] = true;
        --height[g];
      }
    }
    std::vector<int> free;
    for (int v = 0; v < n; ++v)
      if (present[v] && round[v] < 0 && !model.vehicles[v].blockedForEver && clear(model.vehicles[v].blockers)) free.push_back(v);
    if (free.empty()) break;
    for (int v : free) {
      round[v] = r;
      present[v] = false;
    }
  }
  return round;
}

// Colours the vehicles: with `coherence` a vehicle takes the colour of its round (the
// vehicles free together share it, so a random tap often suits the queue), otherwise any
// colour; every one of the `colours` colours is used. Writes them into the model and into
// the pieces (a garage lists its stack top first).
void Colour(LevelModel& model, std::vector<Piece>& pieces, int colours, double coherence, std::mt19937& random) {
  const std::vector<int> round = Rounds(model);
  std::uniform_real_distribution<double> chance(0, 1);
  std::uniform_int_distribution<int> any(0, colours - 1);
  // Each round's colour, dealt from a shuffled bag so the rounds go through all colours; the
  // closer the colours follow the rounds, the more often a round keeps the colour of the one
  // before (fewer changes for a player who runs ahead).
  const int rounds = round.empty() ? 1 : *std::max_element(round.begin(), round.end()) + 2;
  std::vector<int> roundColour(static_cast<size_t>(rounds)), bag;
  for (size_t r = 0; r < roundColour.size(); ++r) {
    if (r > 0 && chance(random) < coherence * 0.6) {
      roundColour[r] = roundColour[r - 1];
      continue;
    }
    if (bag.empty()) {
      for (int c = 0; c < colours; ++c) bag.push_back(c);
      std::shuffle(bag.begin(), bag.end(), random);
    }
    roundColour[r] = bag.back();
    bag.pop_back();
  }
  for (size_t v = 0; v < model.vehicles.size(); ++v) {
    const int r = round[v] < 0 ? 0 : round[v];
    model.vehicles[v].colour = chance(random) < coherence ? roundColour[static_cast<size_t>(r)] : any(random);
  }
  std::vector<int> count(static_cast<size_t>(colours), 0);
  for (const ModelVehicle& v : model.vehicles) ++count[static_cast<size_t>(v.colour)];
  // No colour takes more than twice its share, or a packed lot reads as one colour with a
  // few others sprinkled in: the surplus goes to the colours used least.
  const int cap = std::max(2, static_cast<int>(std::ceil(2.0 * static_cast<double>(model.vehicles.size()) / colours)));
  std::vector<size_t> byChance(model.vehicles.size());
  for (size_t v = 0; v < byChance.size(); ++v) byChance[v] = v;
  std::shuffle(byChance.begin(), byChance.end(), random);
  for (size_t v : byChance) {
    ModelVehicle& vehicle = model.vehicles[v];
    if (count[static_cast<size_t>(vehicle.colour)] <= cap) continue;
    const int least = static_cast<int>(std::min_element(count.begin(), count.end()) - count.begin());
    --count[static_cast<size_t>(vehicle.colour)];
    vehicle.colour = least;
    ++count[static_cast<size_t>(least)];
  }
  // A colour no vehicle took goes to a vehicle whose colour others share.
  for (int c = 0; c < colours; ++c) {
    if (count[static_cast<size_t>(c)] > 0) continue;
    std::vector<size_t> shared;
    for (size_t v = 0; v < model.vehicles.size(); ++v)
      if (count[static_cast<size_t>(model.vehicles[v].colour)] > 1) shared.push_back(v);
    if (shared.empty()) break;
    ModelVehicle& v = model.vehicles[shared[std::uniform_int_distribution<size_t>(0, shared.size() - 1)(random)]];
    --count[static_cast<size_t>(v.colour)];
    v.colour = c;
    ++count[static_cast<size_t>(c)];
  }
  std::vector<size_t> lot, garages;
  for (size_t i = 0; i < pieces.size(); ++i) (pieces[i].garage ? garages : lot).push_back(i);
  for (int v = 0; v < model.lotVehicleCount && v < static_cast<int>(lot.size()); ++v) pieces[lot[v]].colours = {model.vehicles[v].colour};
  for (size_t g = 0; g < model.garages.size() && g < garages.size(); ++g) {
    const auto& stack = model.garages[g].stack;
    Piece& p = pieces[garages[g]];
    for (size_t k = 0; k < stack.size() && k < p.colours.size(); ++k) p.colours[p.colours.size() - 1 - k] = model.vehicles[stack[k]].colour;
  }
}

// The vehicles round by round, shuffled within each round: an order in which they can leave.
std::vector<int> RoundOrder(const LevelModel& model, std::mt19937& random) {
  const std::vector<int> round = Rounds(model);
  std::vector<int> order(model.vehicles.size());
  for (size_t v = 0; v < order.size(); ++v) order[v] = static_cast<int>(v);
  std::shuffle(order.begin(), order.end(), random);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return round[a] < round[b]; });
  return order;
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

// A rectangle of the lot, in board units.
struct Area {
  float x0, x1, z0, z1;
};
constexpr Area kWholeLot{-kEdge, kEdge, -kEdge, kEdge};

// The ways a designer lays a lot out; consecutive levels take different ones.
enum class Family { Columns, Rows, Herringbone, FacingBlocks, Ring, Walls, Mixed, Count };

// Lays the pieces of one level: the garages first (each with the place before its mouth
// kept clear), then the vehicles of the family's slots, then a scatter in all eight
// headings where room is left.
class Layout {
 public:
  Layout(const LevelPlan& plan, int colours, std::mt19937& random) : plan_(plan), colours_(colours), random_(random) {}

  std::optional<std::vector<Piece>> Make(Family family) {
    const int stacked = plan_.garages * plan_.garageStack;
    want_ = std::max(2, plan_.vehicles - stacked);
    if (family == Family::Ring) {
      PlaceGarage(Pick(-1.5f, 1.5f), Pick(-1.5f, 1.5f), 45 * Int(0, 7));
    }
    for (int g = static_cast<int>(pieces_.size()); g < plan_.garages; ++g)
      for (int attempt = 0; attempt < 200; ++attempt)
        if (PlaceGarage(Snap(Pick(-6, 6)), Snap(Pick(-6, 6)), 90 * Int(0, 3))) break;
    switch (family) {
      case Family::Columns: Lines(false); break;
      case Family::Rows: Lines(true); break;
      case Family::Herringbone: Herringbone(); break;
      case Family::FacingBlocks: FacingBlocks(); break;
      case Family::Ring: Ring(); break;
      case Family::Walls: Walls(); break;
      case Family::Mixed: Quarters(); break;
      default: break;
    }
    Thin();
    Scatter();
    if (Placed() < std::min(want_, 3)) return std::nullopt;
    return pieces_;
  }

  // After the stuck vehicles were taken out of `pieces`: fills the holes they left.
  std::vector<Piece> Refill(std::vector<Piece> pieces) {
    pieces_ = std::move(pieces);
    taken_.clear();
    Retake();
    Scatter();
    return pieces_;
  }

 private:
  float Pick(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  static float Snap(float v) { return std::round(v * 2) / 2; }
  int Colour() { return Int(0, colours_ - 1); }
  int Type() {
    const double r = std::uniform_real_distribution<double>(0, 1)(random_);
    return r < plan_.tenShare ? 2 : (r < plan_.tenShare + plan_.sixShare ? 1 : 0);
  }
  int Placed() const {
    return static_cast<int>(std::count_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return !p.garage; }));
  }
  bool Fits(const Body& b) const {
    return b.InsideLot() && std::none_of(taken_.begin(), taken_.end(), [&](const Body& o) { return o.Overlaps(b); });
  }
  bool Add(float x, float z, int yaw, int type) {
    const Body b = VehicleBody(x, z, yaw, type);
    if (!Fits(b)) return false;
    taken_.push_back(b);
    pieces_.push_back({false, {type}, {Colour()}, x, z, yaw});
    return true;
  }
  bool PlaceGarage(float x, float z, int yaw) {
    const Body body = GarageBody(x, z, yaw), mouth = MouthBody(body);
    if (!Fits(body) || !Fits(mouth)) return false;
    Piece p{true, {}, {}, x, z, yaw};
    for (int k = 0; k < plan_.garageStack; ++k) {
      p.types.push_back(std::min(Type(), 1));
      p.colours.push_back(Colour());
    }
    taken_.push_back(body);
    taken_.push_back(mouth);
    pieces_.push_back(std::move(p));
    return true;
  }

  // Vehicles nose to tail from `start` toward `end`, each kind drawn in turn, until the next
  // would run past `end`; `place(at, type)` puts one whose middle is `at` along the row.
  template <class Place>
  void FillRow(float start, float end, Place place) {
    for (float along = start; along < end;) {
      const int type = Type();
      const float half = layout::kVehicleShapes[type].length / 2;
      const float at = along + half;
      if (at + half > end) break;
      place(at, type);
      along = at + half + kGap + 0.02f;
    }
  }

  // Columns (or rows) of vehicles one behind the other, two or three abreast, with a lane
  // between the groups; each group faces one way (`yaw` or its opposite), or `yaw` alone
  // when `oneWay`.
  void Lines(bool rows, Area area = kWholeLot, int yaw = 0, bool oneWay = false) {
    const float pitch = kWidest + kGap + 0.02f;
    const float acrossEnd = rows ? area.z1 : area.x1, alongStart = rows ? area.x0 : area.z0, alongEnd = rows ? area.x1 : area.z1;
    float across = (rows ? area.z0 : area.x0) + kWidest / 2;
    while (across + kWidest / 2 <= acrossEnd) {
      const int abreast = Int(2, 3);
      const int heading = (yaw + (!oneWay && Int(0, 3) == 0 ? 180 : 0) + (rows ? 90 : 0)) % 360;
      for (int k = 0; k < abreast && across + kWidest / 2 <= acrossEnd; ++k, across += pitch) {
        FillRow(alongStart, alongEnd, [&](float at, int type) {
          if (rows) Add(at, across, heading, type);
          else Add(across, at, heading, type);
        });
      }
      across += Pick(0.3f, 1.0f);  // the lane
    }
  }

  // Rows of vehicles turned 45 degrees, the rows alternating their slant; one kind of vehicle
  // a row, side by side as close as their width allows.
  void Herringbone() {
    constexpr float kRoot2 = 1.41421356f;
    int row = 0;
    for (float z = -kEdge; z < kEdge; ++row) {
      const int type = Type();
      const layout::VehicleShape s = layout::kVehicleShapes[type];
      const float depth = (s.length + s.width) / kRoot2;  // the extent along x and along z
      if (z + depth > kEdge) break;
      const int yaw = row % 2 ? 315 : 45;
      const float pitch = (s.width + kGap + 0.06f) * kRoot2;
      for (float x = -kEdge + depth / 2 + Pick(0, 0.5f); x + depth / 2 <= kEdge; x += pitch) Add(x, z + depth / 2, yaw, type);
      z += depth + kGap + 0.05f;
    }
  }

  // Two blocks whose rows face each other and interlock like combs: a row from the left
  // heads right, the next from the right heads left, each leaving by the part of its row
  // the other block leaves free.
  void FacingBlocks() {
    const float pitch = kWidest + kGap + 0.02f;
    const float reach = Pick(3.0f, 5.5f);  // how far each block's rows reach past the middle
    int row = 0;
    for (float z = -kEdge + kWidest / 2; z + kWidest / 2 <= kEdge; z += pitch, ++row) {
      const bool fromLeft = row % 2 == 0;
      FillRow(-kEdge, reach, [&](float at, int type) { Add(fromLeft ? at : -at, z, fromLeft ? 90 : 270, type); });
    }
  }

  // Vehicles in rings around a garage (or the lot's middle), each heading outward in the
  // nearest of the eight directions; one kind of vehicle a ring, the rings as far apart as
  // their vehicles are long.
  void Ring() {
    const float cx = pieces_.empty() ? 0 : pieces_.front().x, cz = pieces_.empty() ? 0 : pieces_.front().z;
    float inner = 1.9f;  // clear of the garage in the middle
    while (inner < 11) {
      const int type = Type();
      const layout::VehicleShape s = layout::kVehicleShapes[type];
      const float radius = inner + s.length / 2;
      const int n = std::max(8, static_cast<int>(2 * 3.14159f * inner / (s.width + kGap + 0.1f)));
      const float turn = Pick(0, 360);
      for (int k = 0; k < n; ++k) {
        const float a = turn + 360.0f * k / n;
        const float r = glm::radians(a);
        const int yaw = (static_cast<int>(std::round(a / 45)) * 45) % 360;
        const float px = cx + std::sin(r) * radius, pz = cz + std::cos(r) * radius;
        Add(px, pz, yaw, type) || Add(px, pz, yaw, 0);
      }
      inner += s.length + kGap + 0.1f;
    }
  }

  // The lot in four blocks of columns or rows, each block with its own heading.
  void Quarters() {
    const float split = Snap(Pick(-2.5f, 2.5f)), splitZ = Snap(Pick(-2.5f, 2.5f));
    const std::array<Area, 4> quarters{{{-kEdge, split - 0.3f, -kEdge, splitZ - 0.3f},
                                        {split + 0.3f, kEdge, -kEdge, splitZ - 0.3f},
                                        {-kEdge, split - 0.3f, splitZ + 0.3f, kEdge},
                                        {split + 0.3f, kEdge, splitZ + 0.3f, kEdge}}};
    for (const Area& q : quarters) Lines(Int(0, 1) == 1, q, 90 * Int(0, 3), true);
  }

  // Walls of big vehicles across the lot, short vehicles in columns behind them facing the wall.
  void Walls() {
    const int walls = Int(2, 3);
    const float span = 2 * kEdge / walls;
    for (int w = 0; w < walls; ++w) {
      const float wallZ = -kEdge + span * (w + 1) - 0.7f;
      const int wallYaw = Int(0, 1) ? 90 : 270;
      for (float x = -kEdge; x < kEdge;) {
        const int type = std::max(1, Type());
        const float half = layout::kVehicleShapes[type].length / 2;
        Add(x + half, wallZ, wallYaw, type);
        x += 2 * half + kGap + 0.02f;
      }
      const float pitch = 1.1f + kGap + 0.02f;
      for (float x = -kEdge + 0.6f; x < kEdge; x += pitch) {
        float z = wallZ - 0.6f - kGap;
        for (;;) {
          const int type = std::min(Type(), 1);
          const float half = layout::kVehicleShapes[type].length / 2;
          if (z - 2 * half < wallZ - span + 0.7f) break;
          Add(x, z - half - 0.02f, 0, type);
          z -= 2 * half + kGap + 0.04f;
        }
      }
    }
  }

  // Takes out vehicles at random until only as many stand as the level wants; while the lot
  // is short of its cover the short vehicles go first, so the big ones keep the lot packed.
  void Thin() {
    while (Placed() > want_) {
      std::vector<size_t> lot;
      std::vector<double> weight;
      const bool short_ = CoverageOf(pieces_) < plan_.coverage + 0.04;
      for (size_t i = 0; i < pieces_.size(); ++i)
        if (!pieces_[i].garage) {
          lot.push_back(i);
          weight.push_back(short_ ? std::array<double, 3>{4, 2, 1}[static_cast<size_t>(pieces_[i].types[0])] : 1.0);
        }
      const size_t drop = lot[std::discrete_distribution<size_t>(weight.begin(), weight.end())(random_)];
      pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(drop));
      taken_.clear();
      Retake();
    }
  }
  void Retake() {
    for (const Piece& p : pieces_) {
      if (p.garage) {
        const Body body = GarageBody(p.x, p.z, p.yaw);
        taken_.push_back(body);
        taken_.push_back(MouthBody(body));
      } else {
        taken_.push_back(VehicleBody(p.x, p.z, p.yaw, p.types[0]));
      }
    }
  }

  // Fills what room is left with vehicles in all eight headings; while the lot is short of
  // its cover, the biggest vehicle that fits.
  void Scatter() {
    for (int attempt = 0; attempt < 4000 && Placed() < want_; ++attempt) {
      const float x = std::round(Pick(-kEdge, kEdge) * 4) / 4, z = std::round(Pick(-kEdge, kEdge) * 4) / 4;
      const int yaw = 45 * Int(0, 7);
      const int first = CoverageOf(pieces_) < plan_.coverage ? 2 : Type();
      Add(x, z, yaw, first) || Add(x, z, yaw, 1) || Add(x, z, yaw, 0);
    }
  }

  const LevelPlan& plan_;
  int colours_;
  std::mt19937& random_;
  int want_ = 0;
  std::vector<Piece> pieces_;
  std::vector<Body> taken_;
};

// The three teaching levels, laid by hand: tap a free vehicle; a vehicle with another in
// front must wait for it; the queue boards only the vehicle of its own colour. The guide
// points at the lot's vehicles last spawned first (the last two swapped), and each queue
// follows that order, so the guided taps win.
std::vector<Piece> TeachingPieces(int level) {
  constexpr int kBlue = 1, kGreen = 0, kRed = 2, kYellow = 3;
  auto car = [](float x, float z, int yaw, int colour) { return Piece{false, {0}, {colour}, x, z, yaw}; };
  if (level == 1) return {car(-3, 0, 0, kGreen), car(0, 0, 0, kBlue), car(3, 0, 0, kBlue)};
  if (level == 2)
    return {car(-2.5f, -2, 0, kRed),   car(1, -2, 0, kYellow),  car(3.5f, -2, 0, kGreen), car(6, -2, 0, kBlue),
            car(-5.5f, -2, 0, kYellow), car(4.5f, 3, 0, kGreen), car(-2.5f, 1.5f, 0, kRed)};
  return {car(-5, 0, 0, kRed), car(-2.5f, 0, 0, kGreen), car(0, 0, 0, kBlue), car(2.5f, 0, 0, kYellow), car(5, 0, 0, kRed)};
}

std::vector<int> TeachingQueue(int level, const std::vector<Piece>& pieces) {
  const int n = static_cast<int>(pieces.size());
  std::vector<int> order;  // spawn indices in the guide's order
  for (int k = n - 1; k >= 0; --k) order.push_back(k);
  std::swap(order[order.size() - 2], order.back());
  std::vector<int> queue;
  if (level == 3) {
    // Runs of one colour after another, so a vehicle of the wrong colour waits at its point.
    const std::vector<std::pair<int, int>> runs{{3, 4}, {2, 2}, {0, 2}, {1, 4}, {2, 2}, {0, 2}, {2, 4}};
    for (const auto& [colour, count] : runs) queue.insert(queue.end(), count, colour);
    return queue;
  }
  for (int k : order) queue.insert(queue.end(), 4, pieces[k].colours[0]);
  return queue;
}

// The fewest colours a level uses: a colour-sorting lot of two or three colours reads as a
// chore, so the count climbs with the level and the curve is met by the other levers.
int LeastColours(int level) {
  if (level < 16) return 4;
  if (level < 40) return 5;
  if (level < 80) return 6;
  return level < 160 ? 7 : 8;
}

// The curve for plain levels: a slow drift down through each band, a breather every sixth level.
double PlainWinRate(int level) {
  double rate;
  if (level <= 15) rate = 0.78 - 0.22 * (level - 4) / 11.0;
  else if (level <= 60) rate = 0.48 - 0.24 * (level - 16) / 44.0;
  else rate = 0.13 - 0.08 * (level - 61) / 139.0;
  if (level % 6 == 1) rate += level > 60 ? 0.01 : 0.04;
  return std::min(rate, level <= 15 ? 0.78 : (level <= 60 ? 0.48 : 0.14));
}

// The lower curve rate of the nearest plain levels either side of `level`.
double NeighbourPlainWinRate(int level) {
  const PlainNeighbours n = PlainNeighboursOf(level);
  return std::min(n.before > 3 ? PlainWinRate(n.before) : 1.0, PlainWinRate(n.after));
}

}  // namespace

bool LevelPlan::Hard() const { return LevelManager::IsHardLevelNumber(level); }

double MinCoverageFor(int level) { return level >= 60 ? 0.45 : (level >= 20 ? 0.35 : 0.0); }

PlainNeighbours PlainNeighboursOf(int level) {
  int before = level - 1, after = level + 1;
  while (before > 3 && LevelManager::IsHardLevelNumber(before)) --before;
  while (LevelManager::IsHardLevelNumber(after)) ++after;
  return {before, after};
}

WinBand WinBandFor(int level) {
  if (level <= 15) return {0.40, 0.80};
  return level <= 60 ? WinBand{0.15, 0.50} : WinBand{0.0, 0.15};
}

double TargetWinRate(int level) {
  if (level <= 3) return 1;
  if (!LevelManager::IsHardLevelNumber(level)) return PlainWinRate(level);
  // Below the nearest plain levels on both sides.
  const double lower = NeighbourPlainWinRate(level);
  return std::max(std::min(WinBandFor(level).low + 0.02, 0.8 * lower), 0.62 * lower);
}

LevelPlan PlanFor(int level) {
  LevelPlan plan;
  plan.level = level;
  plan.targetWin = TargetWinRate(level);
  if (level <= 3) {
    plan.teaching = true;
    plan.vehicles = static_cast<int>(TeachingPieces(level).size());
    plan.colours = level == 3 ? 4 : (level == 2 ? 3 : 2);
    return plan;
  }
  const bool hard = plan.Hard();
  // Vehicles, lot and garages together: 10 at level 4, 34 by level 20, 39 by 60, 45 from 80.
  double vehicles;
  if (level <= 20) vehicles = 10 + 24.0 * (level - 4) / 16.0;
  else if (level <= 60) vehicles = 34 + 5.0 * (level - 20) / 40.0;
  else vehicles = std::min(45.0, 43 + 2.0 * (level - 60) / 10.0);
  plan.vehicles = std::min(45, static_cast<int>(std::round(vehicles)) + (hard ? 1 : 0));
  const double t = std::clamp((level - 4) / 196.0, 0.0, 1.0);
  plan.colours = LeastColours(level);
  plan.tenShare = level >= 8 ? std::min(0.8, 0.4 + (level >= 60 ? 0.25 : 0.0) + 0.5 * t) : 0.1;
  plan.sixShare = level >= 8 ? 0.25 : 0.35;
  plan.garages = level >= 12 ? (level >= 40 ? 2 : 1) : 0;
  plan.garageStack = 2;
  plan.mixing = std::clamp(0.2 + 0.6 * t + (hard ? 0.15 : 0.0), 0.0, 1.0);
  plan.minCoverage = MinCoverageFor(level);
  plan.coverage = level >= 60 ? 0.47 : (level >= 20 ? 0.38 : 0.08 + 0.27 * (level - 4) / 16.0);
  if (hard) plan.winCeiling = NeighbourPlainWinRate(level);
  return plan;
}

LevelPlan HardPlanBelow(int level, double neighbourWin) {
  LevelPlan plan = PlanFor(level);
  plan.winCeiling = neighbourWin;
  // Well under the neighbours, but inside the level's band where the neighbours leave room.
  const double bandFloor = WinBandFor(level).low + 0.02;
  plan.targetWin = std::min(plan.targetWin, bandFloor < 0.85 * neighbourWin ? std::max(bandFloor, 0.6 * neighbourWin) : 0.6 * neighbourWin);
  return plan;
}

double PlainWinFloor(int level) {
  if (level <= 3) return 1;
  return level > 60 ? 0.02 : WinBandFor(level).low;
}

double Difficulty(const SolveResult& result) {
  if (!result.solvable) return 1;
  const double tight = 1.0 - std::clamp(result.freePointSlackMin, 0, 5) / 5.0;
  const double few = 1.0 / (1.0 + std::max(0, result.winningFirstMoves - 1));
  return std::clamp(0.55 * result.deadEndShare + 0.3 * tight + 0.15 * few, 0.0, 1.0);
}

double LotCoverage(std::string_view levelText) {
  LevelLayout layout;
  try {
    layout = ReadLevelText(levelText);
  } catch (const std::exception&) {
    return 0;
  }
  std::vector<Piece> pieces;
  for (const auto& p : layout.pieces) pieces.push_back({p.isGarage, {static_cast<int>(p.type)}, {}, 0, 0, 0});
  return CoverageOf(pieces);
}

namespace {

// The attempts for one plan; `bestScore` says how near the kept level came (1 or more: it
// misses something a shipped level must meet).
std::optional<GeneratedLevel> BestOfAttempts(ModelWorld& world, const LevelPlan& plan, uint32_t seed, int maxAttempts, double& bestScore) {
  if (plan.teaching) {
    const std::vector<Piece> pieces = TeachingPieces(plan.level);
    GeneratedLevel made;
    made.text = Text(pieces, TeachingQueue(plan.level, pieces));
    std::string error;
    LevelModel model = BuildLevelModel(world.Get(), made.text, &error);
    if (!error.empty()) return std::nullopt;
    made.solution = Solve(model);
    if (!made.solution.solvable) return std::nullopt;
    made.difficulty = Difficulty(made.solution);
    made.randomWin = RandomPlayWinRate(model, kRandomPlayGames, kRandomPlaySeed);
    made.coverage = CoverageOf(pieces);
    made.attempts = 1;
    return made;
  }
  std::optional<GeneratedLevel> best;
  bestScore = 0;
  const WinBand band = WinBandFor(plan.level);
  auto score = [&](const GeneratedLevel& g, int colours) {
    // Short of the lot's cover counts as far off the curve; fewer colours than planned a little.
    // A hard level above its mark may stand above a neighbour: that counts twice.
    const double over = plan.Hard() ? std::max(0.0, g.randomWin - plan.targetWin) : 0.0;
    // What a shipped level must meet outweighs any nearness to the mark: the cover, a plain
    // level's band (with room below it for a hard neighbour), a hard level under its neighbours.
    const bool offBand = !plan.Hard() && (g.randomWin < PlainWinFloor(plan.level) || g.randomWin >= band.high);
    const bool aboveNeighbours = plan.Hard() && g.randomWin >= plan.winCeiling;
    // A hard level stays in its band too where its neighbours leave room above the band's floor.
    const bool underBand = plan.Hard() && g.randomWin < band.low && plan.winCeiling > band.low + 0.03;
    const double misses = (g.coverage < plan.minCoverage ? 1.0 : 0.0) + (offBand ? 1.0 : 0.0) + (aboveNeighbours ? 1.0 : 0.0) + (underBand ? 1.0 : 0.0);
    return std::abs(g.randomWin - plan.targetWin) + over + 3 * std::max(0.0, plan.coverage - g.coverage) +
           0.01 * std::max(0, plan.colours - colours) + misses;
  };
  // Each attempt draws how closely the colours follow the rounds in which vehicles come free,
  // how many colours and how mixed the queue is, around the values that came nearest so far.
  double coherence = 0.7, mixing = plan.mixing;
  int colours = plan.colours;
  const int familyCount = static_cast<int>(Family::Count);
  // A level still off the curve or short of its cover after `maxAttempts` gets as many again.
  // One that still misses what a shipped level must meet gets two rounds more, spread wide.
  for (int attempt = 0; attempt < 4 * maxAttempts; ++attempt) {
    if (attempt >= maxAttempts && best && bestScore < 0.03) break;
    if (attempt >= 2 * maxAttempts && best && bestScore < 1) break;
    std::mt19937 random(seed * 1000003u + static_cast<uint32_t>(plan.level) * 7919u + static_cast<uint32_t>(attempt));
    // The first third of the attempts spreads over every value (the search must not drift into
    // a corner where every candidate is off the curve), the rest stay near the best so far.
    const bool explore = attempt < maxAttempts / 3 || attempt >= 2 * maxAttempts;
    std::uniform_real_distribution<double> unit(-1, 1), whole(0, 1);
    const double tryCoherence = explore ? whole(random) : std::clamp(coherence + 0.2 * unit(random), 0.0, 1.0);
    const double tryMixing = explore ? whole(random) : std::clamp(mixing + 0.18 * unit(random), 0.0, 1.0);
    // Never fewer colours than planned (a packed lot of two colours reads as a chore), at most two more.
    const int mostColours = std::min(10, plan.colours + 2);
    const int tryColours = explore ? std::uniform_int_distribution<int>(plan.colours, mostColours)(random)
                                   : std::clamp(colours + static_cast<int>(std::round(0.7 * unit(random))), plan.colours, mostColours);
    // Consecutive levels take different families; later attempts try the others too.
    const Family family = static_cast<Family>((plan.level * 3 + attempt / 8) % familyCount);
    Layout lot(plan, tryColours, random);
    auto pieces = lot.Make(family);
    if (!pieces) continue;
    // The blockers do not depend on the queue: read them with an empty one, take out what
    // can never leave and fill the holes it leaves, until every vehicle can leave.
    LevelModel shape;
    std::vector<int> order, stuck;
    for (int round = 0; round < 6; ++round) {
      std::string error;
      // No queue yet: a board, not a level, so it is read without the level rules.
      shape = BuildLevelModel(world.Get(), ReadLevel(ParseLevelText(Text(*pieces, {}))), &error);
      if (!error.empty() || shape.vehicles.empty()) break;
      order = FreeOrder(shape, random, stuck);
      if (stuck.empty()) break;
      RemoveStuck(shape, stuck, *pieces);
      if (round < 4) *pieces = lot.Refill(std::move(*pieces));
    }
    if (shape.vehicles.empty() || !stuck.empty() || order.size() < 2) continue;
    Colour(shape, *pieces, tryColours, tryCoherence, random);
    const std::vector<int> queue = QueueFor(shape, RoundOrder(shape, random), tryMixing, random);
    GeneratedLevel candidate;
    candidate.text = Text(*pieces, queue);
    candidate.coverage = CoverageOf(*pieces);
    LevelModel model = shape;
    model.passengers = queue;
    SolveOptions options;
    options.maxStates = kMaxStates;
    candidate.solution = Solve(model, options);
    // Undecided within the budget (the figures too) is no use: the tools must answer at once.
    if (!candidate.solution.solvable || candidate.solution.gaveUp) continue;
    candidate.difficulty = Difficulty(candidate.solution);
    candidate.randomWin = RandomPlayWinRate(model, kRandomPlayGames, kRandomPlaySeed);
    // From level 4 on a level can be lost: some move along the winning line is a dead end,
    // or random play lost a game.
    if (candidate.solution.deadEndShare <= 0 && candidate.randomWin >= 1) continue;
    candidate.attempts = attempt + 1;
    std::set<int> used;
    for (const ModelVehicle& v : model.vehicles) used.insert(v.colour);
    if (static_cast<int>(used.size()) < plan.colours) continue;
    // A level keeps its own family where it can, so that consecutive levels look different.
    const double s = score(candidate, static_cast<int>(used.size())) + (attempt / 8 % familyCount == 0 ? 0.0 : 0.03);
    if (!best || s < bestScore) {
      best = candidate;
      bestScore = s;
      coherence = tryCoherence;
      mixing = tryMixing;
      colours = tryColours;
    }
    if (bestScore < 0.01) break;
  }
  return best;
}

}  // namespace

std::optional<GeneratedLevel> GenerateLevel(const LevelPlan& plan, uint32_t seed, int maxAttempts) {
  ModelWorld world;
  double bestScore = 0;
  std::optional<GeneratedLevel> best = BestOfAttempts(world, plan, seed, maxAttempts, bestScore);
  // A lot that no attempt could fit to the curve and the cover gets a few vehicles fewer,
  // down to the least a level of its place carries.
  const int fewest = plan.level > 60 ? 34 : std::max(3, plan.vehicles - 6);
  for (LevelPlan lighter = plan; !plan.teaching && !plan.Hard() && bestScore >= 1 && lighter.vehicles - 2 >= fewest;) {
    lighter.vehicles -= 2;
    double score = 0;
    auto made = BestOfAttempts(world, lighter, seed, maxAttempts, score);
    if (made && (!best || score < bestScore)) {
      best = std::move(made);
      bestScore = score;
    }
  }
  return best;
}

}  // namespace carpool::tools
