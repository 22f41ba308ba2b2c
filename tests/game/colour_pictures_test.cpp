// Colours anyone can read: every vehicle and passenger colour drawn by the game's renderer under
// each theme's light, told apart on the pixels a player gets (CIEDE2000, also through a red-green
// colour-blindness simulation), passengers large and outlined, parked vehicles coloured whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/front_end.h"
#include "board/construction/camera_controller.h"
#include "board/queue/passenger.h"
#include "board/vehicles/bus_movement.h"
#include "board/views/colour_symbols.h"
#include "engine/platform/image_file.h"
#include "engine/platform/sdl_app.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/storage/storage.h"
#include "persistence/save_record/preference_keys.h"
#include "support/board_fixture.h"
#include "support/test_world.h"

using namespace carpool;
using testing_support::Vehicle;

namespace {

constexpr int kWidth = 540, kHeight = 960;
// Identities run from 0 to 9, while level records, passenger lists and Bus() count from 1. That is
// why the loops below pass c + 1 but compare identities with c.
constexpr int kColours = 10;

struct Lab {
  double L, a, b;
};

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Encoded(double c) {
  // The colour-blindness matrices have negative entries, so a channel can leave the range 0 to 1.
  // Pure red seen with kDeut gets -0.01182 in blue, which is clamped to 0; a fractional power of a
  // negative number would be NaN further up the curve.
  c = std::clamp(c, 0.0, 1.0);
  return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

// Takes gamma-encoded channels from 0 to 1. Dividing x and z by the sums of their rows puts white
// at x = y = z = 1, so white comes out as L = 100 with a and b at about 0, and greys stay neutral
// too.
Lab ToLab(const std::array<double, 3>& srgb) {
  const double r = Linear(srgb[0]), g = Linear(srgb[1]), b = Linear(srgb[2]);
  const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// CIEDE2000 colour difference.
double DeltaE2000(const Lab& p, const Lab& q) {
  constexpr double kPi = 3.14159265358979;
  auto rad = [](double d) { return d * kPi / 180; };
  const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b), cMean = (c1 + c2) / 2;
  // g stretches the a axis for weak colours: it is 0.5 when both chromas are 0 and falls towards 0
  // once their mean is well above 25.
  const double g = 0.5 * (1 - std::sqrt(std::pow(cMean, 7) / (std::pow(cMean, 7) + std::pow(25.0, 7))));
  const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
  const double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
  // Hue in degrees from 0 up to 360. Adding 360 before fmod lifts the negative angles of atan2,
  // and a neutral colour, which has no hue, gets 0.
  auto hue = [&](double b, double a) { return a == 0 && b == 0 ? 0.0 : std::fmod(std::atan2(b, a) * 180 / kPi + 360, 360); };
  const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
  const double dL = q.L - p.L, dC = c2p - c1p;
  double dh = 0;
  // The hue difference takes the short way round the circle: from 350 to 10 is -340, which becomes
  // 20. If either colour is neutral it stays 0, so only lightness and chroma count.
  if (c1p * c2p != 0) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(rad(dh / 2));
  const double lMean = (p.L + q.L) / 2, cpMean = (c1p + c2p) / 2;
  double hMean = h1 + h2;
  // The mean hue must lie on the short arc as well. For 300 and 20 the plain mean would be 160, on
  // the far side; their sum 320 is below 360, so 360 is added and the result is 340. With a
  // neutral colour the sum is simply the other colour's hue, since the neutral one adds 0.
  if (c1p * c2p != 0) hMean = std::abs(h1 - h2) <= 180 ? (h1 + h2) / 2 : (h1 + h2 + (h1 + h2 < 360 ? 360 : -360)) / 2;
  const double t = 1 - 0.17 * std::cos(rad(hMean - 30)) + 0.24 * std::cos(rad(2 * hMean)) + 0.32 * std::cos(rad(3 * hMean + 6)) -
                   0.20 * std::cos(rad(4 * hMean - 63));
  const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
  const double rc = 2 * std::sqrt(std::pow(cpMean, 7) / (std::pow(cpMean, 7) + std::pow(25.0, 7)));
  const double sl = 1 + 0.015 * std::pow(lMean - 50, 2) / std::sqrt(20 + std::pow(lMean - 50, 2));
  const double sc = 1 + 0.045 * cpMean, sh = 1 + 0.015 * cpMean * t;
  // The rotation term ties chroma and hue differences together around hue 275, in the blues.
  // dTheta is 30 degrees there and has dropped to about 11 at 25 degrees to either side, so other
  // hues hardly feel it.
  const double rt = -std::sin(rad(2 * dTheta)) * rc;
  return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) + rt * (dC / sc) * (dH / sh));
}

// What a viewer without one kind of cone sees (the full-strength simulation of Machado, Oliveira
// and Fernandes, 2009, applied to linear RGB).
enum class Vision { Normal, Deuteranopia, Protanopia };
// Returns gamma-encoded channels for each kind of vision, because ToLab decodes them again. The
// matrices work on linear light, hence the decoding and encoding around them. Each row adds up to
// 1, so greys pass through unchanged.
std::array<double, 3> Seen(const std::array<uint8_t, 3>& pixel, Vision vision) {
  std::array<double, 3> c{pixel[0] / 255.0, pixel[1] / 255.0, pixel[2] / 255.0};
  if (vision == Vision::Normal) return c;
  static const double kDeut[3][3] = {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
  static const double kProt[3][3] = {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
  const auto& m = vision == Vision::Deuteranopia ? kDeut : kProt;
  const double l[3] = {Linear(c[0]), Linear(c[1]), Linear(c[2])};
  std::array<double, 3> out{};
  for (int i = 0; i < 3; ++i) out[i] = Encoded(m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2]);
  return out;
}

TEST(ColourPictureMaths, DeltaE2000MatchesThePublishedPairs) {
  // From Sharma, Wu and Dalal's test data for CIEDE2000.
  const struct {
    Lab p, q;
    double expected;
  } cases[] = {
      {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
      {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
      {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
      {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
  };
  // The first two pairs are blues near hue 270, where the rotation term counts. In the third the
  // hues are 0 and about 332 degrees, so the difference goes through the wrap at 360.
  for (const auto& c : cases) EXPECT_NEAR(DeltaE2000(c.p, c.q), c.expected, 1e-4) << c.expected;
}

// A picture as four bytes per pixel. The index i counts pixels, not bytes, and alpha is ignored
// both when reading and when comparing. Differs expects both frames to have the same size.
struct Frame {
  std::vector<uint8_t> rgba;
  std::array<uint8_t, 3> At(size_t i) const { return {rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]}; }
  bool Differs(const Frame& other, size_t i) const {
    for (int c = 0; c < 3; ++c)
      if (rgba[i * 4 + c] != other.rgba[i * 4 + c]) return true;
    return false;
  }
};

// A board drawn by the game's renderer at the phone size the game is made for.
struct DrawnBoard {
  // The front end is built from this world, so the board has to be declared first; it is then also
  // destroyed last.
  testing_support::BoardWorld b;
  FrontEnd frontEnd{*b.world};
  std::string error;

  bool Open() {
    // The driver has to be chosen before the window is opened. When opening fails, the tests skip
    // with `error` as the reason instead of failing.
    engine::SdlApp::UseOffscreenDriver();
    return frontEnd.Open({kWidth, kHeight}, true, &error);
  }
  // Draw does not step the world itself. Two frames taken in a row therefore differ by what the
  // test changed between them, which is what the masks below rely on.
  Frame Draw() {
    frontEnd.Render();
    Frame f;
    int w = 0, h = 0;
    EXPECT_TRUE(frontEnd.Renderer().ReadPixels(f.rgba, w, h));
    return f;
  }
  // The pixels of one piece's paint: those that change when the piece alone is painted black.
  std::vector<size_t> PaintOf(const Frame& base, const std::function<void(std::optional<engine::Color>)>& paint) {
    paint(engine::Color{0, 0, 0, 1});
    const Frame black = Draw();
    // An empty colour asks the callback to give the piece its own paint back. This has to happen
    // before the next piece is measured, since all masks of a theme are compared with the same
    // base frame.
    paint(std::nullopt);
    std::vector<size_t> mask;
    for (size_t i = 0; i < base.rgba.size() / 4; ++i)
      if (base.Differs(black, i)) mask.push_back(i);
    return mask;
  }
};

// The colour a piece's paint shows as a whole: the mean light of its pixels, lit faces and shaded.
std::array<uint8_t, 3> MostShown(const Frame& f, const std::vector<size_t>& mask) {
  // The mean is taken in linear light, as the eye would blend the pixels: half black and half
  // white gives about 188, not 128. The mask must not be empty, because the sum is divided by its
  // size; callers assert a minimum number of pixels first.
  std::array<double, 3> sum{};
  for (size_t i : mask)
    for (int c = 0; c < 3; ++c) sum[c] += Linear(f.At(i)[c] / 255.0);
  std::array<uint8_t, 3> mean{};
  for (int c = 0; c < 3; ++c) mean[c] = static_cast<uint8_t>(std::lround(255 * Encoded(sum[c] / static_cast<double>(mask.size()))));
  return mean;
}

// Indexed by identity and used to label failures.
const char* const kNames[kColours] = {"green", "blue", "red", "yellow", "dark blue", "brown", "orange", "white", "gray", "purple"};

// One four-seater of each colour spread over the lot, each facing its own way (the sides catch the
// light differently), four passengers of each colour in turn.
std::string EveryColourLevelVehicles() {
  // Ten vehicles stand in rows of four, 6 units apart. For c = 9 that is column 1, row 2: position
  // -3, 4, with the angle 45 * (9 % 8) = 45. The last two repeat the angles of the first two.
  std::string records;
  for (int c = 0; c < kColours; ++c)
    records += (c ? "," : "") + Vehicle(0, -9.0f + 6.0f * static_cast<float>(c % 4), -8.0f + 6.0f * static_cast<float>(c / 4), 45.0f * static_cast<float>(c % 8), c + 1);
  return records;
}
std::string EveryColourPassengers() {
  // The colours take turns instead of coming in blocks, so the first ten in the queue have
  // identities 0 to 9 in order. The tests depend on this when they use queue[c] as the passenger
  // of colour c.
  std::string list;
  for (int round = 0; round < 4; ++round)
    for (int c = 1; c <= kColours; ++c) list += (list.empty() ? "" : ",") + std::to_string(c);
  return list;
}

}  // namespace

TEST(ColourPictures, EveryPairOfColoursDiffersClearlyOnVehiclesAndPassengersUnderEveryTheme) {
  DrawnBoard d;
  if (!d.Open()) GTEST_SKIP() << "no GL context here: " << d.error;
  d.b.Build(EveryColourLevelVehicles(), EveryColourPassengers());
  // The board has to come to rest before anything is drawn; a piece still moving would show up as
  // a difference between frames and spoil the masks.
  ASSERT_TRUE(d.b.session->StepUntilIdle());
  auto* themeNode = d.b.world->Find("Theme");
  ASSERT_NE(themeNode, nullptr);
  auto& themes = *themeNode->GetComponent<ThemeManager>();
  ASSERT_EQ(themes._themeColor.size(), 3u);
  const auto& queue = d.b.Queue().AllVisiblePassengers();
  ASSERT_GE(queue.size(), static_cast<size_t>(kColours));

  for (int theme = 0; theme < static_cast<int>(themes._themeColor.size()); ++theme) {
    SCOPED_TRACE("theme " + std::to_string(theme));
    themes.ApplyTheme(theme);
    // A fresh base for each theme, since the light changes the pixels. It serves both as the
    // reference for the masks and as the source of the measured colours.
    const Frame base = d.Draw();
    std::array<std::array<uint8_t, 3>, kColours> vehicle{}, passenger{};
    for (int c = 0; c < kColours; ++c) {
      BusMovement* bus = d.b.Bus(c + 1);
      ASSERT_EQ(bus->identity, c);
      const auto paint = d.PaintOf(base, [&](std::optional<engine::Color> colour) {
        // Black is painted through ChangeColor, and the vehicle's own colour comes back through
        // its identity, leaving the board as it was in `base`.
        if (colour) bus->ChangeColor(colour); else bus->UpdateDefaultColorWithIdentity(c);
      });
      ASSERT_GT(paint.size(), 150u) << kNames[c] << " vehicle shows its colour over a body, not a rim";
      vehicle[c] = MostShown(base, paint);
      Passenger* person = queue[c];
      ASSERT_EQ(person->identity, c);
      const auto coat = d.PaintOf(base, [&](std::optional<engine::Color> colour) {
        if (colour) person->ChangeColor(colour); else person->UpdateDefaultColor();
      });
      ASSERT_GT(coat.size(), 10u) << kNames[c] << " passenger";
      passenger[c] = MostShown(base, coat);
    }
    for (Vision vision : {Vision::Normal, Vision::Deuteranopia, Vision::Protanopia}) {
      // Colour alone must tell every pair apart for normal vision; for red-green colour blindness
      // the pairs must not collapse (the symbols of the colour help finish the job).
      const double floor = vision == Vision::Normal ? 20 : 6;
      // Vehicles are compared with vehicles and passengers with passengers, never across. Ten
      // colours make 45 pairs for each kind, under each vision and each theme.
      for (const auto* pieces : {&vehicle, &passenger})
        for (int i = 0; i < kColours; ++i)
          for (int j = i + 1; j < kColours; ++j) {
            const double dE = DeltaE2000(ToLab(Seen((*pieces)[i], vision)), ToLab(Seen((*pieces)[j], vision)));
            EXPECT_GE(dE, floor) << (pieces == &vehicle ? "vehicles " : "passengers ") << kNames[i] << " and " << kNames[j]
                                 << " for vision " << static_cast<int>(vision);
          }
    }
  }
}

TEST(ColourPictures, PassengersAreTallEnoughAndOutlinedDarkOnThePath) {
  DrawnBoard d;
  if (!d.Open()) GTEST_SKIP() << "no GL context here: " << d.error;
  d.b.Build(EveryColourLevelVehicles(), EveryColourPassengers());
  ASSERT_TRUE(d.b.session->StepUntilIdle());
  const Frame base = d.Draw();
  const auto& queue = d.b.Queue().AllVisiblePassengers();
  for (int c : {3, 7}) {  // yellow and white, the ones the white path swallowed
    SCOPED_TRACE(kNames[c]);
    Passenger* person = queue[c];
    // Hiding the whole figure, instead of repainting its coat, makes the mask take in the outline
    // as well. The figure is shown again straight after the drawing, so that the next colour is
    // compared with the same base.
    person->GetNode().SetActive(false);
    const Frame without = d.Draw();
    person->GetNode().SetActive(true);
    std::vector<bool> figure(base.rgba.size() / 4, false);
    // The bounds start crossed over. If the passenger changes no pixel, the height comes out as -1
    // - 960 + 1 = -960 and the check fails.
    int top = kHeight, bottom = -1;
    for (size_t i = 0; i < figure.size(); ++i)
      if (base.Differs(without, i)) {
        figure[i] = true;
        top = std::min(top, static_cast<int>(i / kWidth));
        bottom = std::max(bottom, static_cast<int>(i / kWidth));
      }
    EXPECT_GE(bottom - top + 1, 12) << "pixels tall";
    // The figure's rim, where it meets the path: dark, so the light coat stands out. Its outermost
    // pixels are smoothed into the path, so the rim is taken one pixel in.
    auto onEdge = [&](const std::vector<bool>& mask, size_t i) {
      // A pixel is on the edge when one of its four direct neighbours lies outside the mask. The
      // tests on x keep the first pixel of a row from being compared with the last of the row
      // above, and the border of the picture does not count as an edge.
      const size_t x = i % kWidth;
      return (x > 0 && !mask[i - 1]) || (x + 1 < kWidth && !mask[i + 1]) || (i >= kWidth && !mask[i - kWidth]) ||
             (i + kWidth < mask.size() && !mask[i + kWidth]);
    };
    std::vector<bool> inner(figure.size(), false);
    // Reads `figure` and writes `inner`, so exactly one layer of pixels comes off. Clearing pixels
    // in place would let each removal expose the next one and eat further into the figure.
    for (size_t i = 0; i < figure.size(); ++i) inner[i] = figure[i] && !onEdge(figure, i);
    int rim = 0, dark = 0;
    for (size_t i = 0; i < inner.size(); ++i) {
      if (!inner[i] || !onEdge(inner, i)) continue;
      ++rim;
      const auto p = base.At(i);
      // The comparison adds 1 for a pixel whose weighted brightness is below 80 on a scale to 255,
      // and 0 otherwise.
      dark += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2] < 80;
    }
    ASSERT_GT(rim, 0);
    // At least 60 percent of the rim, in whole numbers: with 50 rim pixels, 30 dark ones are
    // enough (300 >= 300).
    EXPECT_GE(dark * 10, rim * 6) << dark << " of " << rim << " rim pixels are dark";
  }
}

// Reads the badge nodes directly and draws nothing, so unlike the picture tests it has no skip for
// a missing GL context.
TEST(ColourHelpBadges, OneSymbolPerColourOnRoofsAndChestsOnlyWhileTheHelpIsOn) {
  testing_support::BoardWorld b;
  b.Build(EveryColourLevelVehicles(), EveryColourPassengers());
  ASSERT_TRUE(b.session->StepUntilIdle());
  auto badgeOf = [](engine::Node& piece) {
    std::vector<ColourSymbolView*> views;
    piece.GetComponentsInChildren(views, true);
    // A piece must carry exactly one symbol view. None or several give null, which symbolOf
    // reports as "none", the same as for a hidden badge.
    return views.size() == 1 ? views.front() : nullptr;
  };
  auto symbolOf = [&](engine::Node& piece) {
    ColourSymbolView* view = badgeOf(piece);
    return view && view->badge->ActiveInHierarchy() ? view->symbol->Mesh() : std::string("none");
  };
  const auto& queue = b.Queue().AllVisiblePassengers();
  for (int c = 0; c < kColours; ++c) {
    EXPECT_EQ(symbolOf(b.Bus(c + 1)->GetNode()), "none") << "the help starts off";
  }
  b.world->Service<engine::Storage>().Prefs().SetInt(PrefKeys::ColourHelp, 1);
  // The stored switch is changed from outside the board, so the badges get a step to take it up
  // before they are read. The later changes of paint and switch do the same.
  b.Step();
  std::set<std::string> symbols;
  for (int c = 0; c < kColours; ++c) {
    const std::string onRoof = symbolOf(b.Bus(c + 1)->GetNode());
    EXPECT_EQ(onRoof, symbolOf(queue[c]->GetNode())) << kNames[c] << ": vehicle and passenger of a colour share its symbol";
    symbols.insert(onRoof);
  }
  // Equal symbols collapse in the set, so ten entries mean ten different ones. "none" could still
  // be one of those ten, which is why it is ruled out separately.
  EXPECT_EQ(symbols.size(), static_cast<size_t>(kColours)) << "every colour has its own symbol";
  EXPECT_EQ(symbols.count("none"), 0u);
  // A vehicle painted another colour (a booster's flash, a difficulty merge) wears that colour's symbol.
  const std::string redSymbol = symbolOf(b.Bus(3)->GetNode());
  // colors[2] is the paint of identity 2, the red of Bus(3), put here on the green Bus(1). The
  // expected symbol was read from the red vehicle beforehand.
  b.Bus(1)->ChangeColor(b.world->Service<SceneAssets>().gameplayData.colors[2]);
  b.Step();
  EXPECT_EQ(symbolOf(b.Bus(1)->GetNode()), redSymbol);
  // The board is drawn upright for the camera: the roof badge lies flat whichever way the vehicle faces.
  const engine::Vec3 up = badgeOf(b.Bus(2)->GetNode())->badge->Rotation() * engine::Vec3(0, 1, 0);
  // Bus(2) is placed at 45 degrees, so its badge has a turn to cope with. An up vector with y
  // close to 1 means that the badge is not tilted.
  EXPECT_NEAR(up.y, 1.0f, 1e-4f);
  // The switch goes off first, and the badge is seen to vanish, so that `forced` is the only thing
  // left that can bring it back.
  b.world->Service<engine::Storage>().Prefs().SetInt(PrefKeys::ColourHelp, 0);
  b.Step();
  EXPECT_EQ(symbolOf(b.Bus(2)->GetNode()), "none");
  b.world->Service<ColourHelp>().forced = true;
  b.Step();
  EXPECT_NE(symbolOf(b.Bus(2)->GetNode()), "none") << "--colour-help shows them whatever the switch says";
}

TEST(ColourPictures, TheColourHelpFlagShowsTheSymbolsForOneRunAndLeavesTheSwitchAlone) {
  testing_support::TempDir plain, helped;
  auto draw = [](const testing_support::TempDir& dir, const std::string& picture, bool help) {
    const std::string command = std::string(CARPOOL_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                                " --level 1 --seconds 2 --screenshot " + (dir / picture).string() + (help ? " --colour-help" : "") +
                                " >/dev/null 2>&1";
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // The picture is read only if the program ended with status 0. A failed run or an unreadable
    // file gives an empty vector, which the assertions on the first two pictures turn into a
    // failure.
    if (std::system(command.c_str()) != 0 || !engine::ReadPng((dir / picture).string(), rgba, w, h)) rgba.clear();
    return rgba;
  };
  // Two runs on each player's folder: the first with the flag on one of them, the second plain on both.
  const auto without = draw(plain, "first.png", false);
  const auto with = draw(helped, "first.png", true);
  // The second runs have to follow the first ones on the same folders, since the point is what the
  // flag leaves behind. They are compared with each other, not with the first pictures, because
  // both folders have then seen exactly one earlier run.
  const auto plainAgain = draw(plain, "second.png", false);
  const auto helpedAgain = draw(helped, "second.png", false);
  ASSERT_FALSE(without.empty());
  ASSERT_EQ(with.size(), without.size());
  EXPECT_TRUE(with != without) << "the symbols show";
  EXPECT_TRUE(helpedAgain == plainAgain) << "the next run, on the same player's folder, shows none";
}
