// The car collection: a car per won level in the garage in progress, a full garage moving the
// collection on, the last garage keeping its cars, browsing no further than the garage in
// progress, the garage shown picking the board's surroundings, and the level's car to win
// filling with the queue. Played in the whole headless game.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/front_end.h"
#include "board/construction/level_maker.h"
#include "collection_shop/cars/car_collection_manager.h"
#include "engine/core/node.h"
#include "engine/platform/sdl_app.h"
#include "engine/render/render_system.h"
#include "engine/storage/storage.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_animation.h"
#include "engine/ui/ui_particles.h"
#include "engine/ui/ui_rect.h"
#include "frame/managers/actions.h"
#include "frame/managers/state_events.h"
#include "support/drawn_frame.h"
#include "support/shell_fixture.h"
#include "support/test_world.h"
#include "ui/hud/car_progress.h"
#include "ui/screens/car_garage.h"
#include "ui/widgets/car_pictures.h"

using namespace carpool;
using engine::Node;
using testing_support::TempDir;

namespace {

// A collection of two small garages: two cars, then three.
CarCollectionData SmallCollection() {
  auto car = [](const std::string& picture) { return CarsData{picture, picture, "sedan grey"}; };
  return {{{"Park Garage", {car("hatch red"), car("van blue")}}, {"Snow Garage", {car("bus green"), car("taxi yellow"), car("suv white")}}},
          "Outer Environments"};
}

struct GarageGame : testing_support::ShellWorld {
  // A returning player (level 2) starts in the menu.
  explicit GarageGame(const TempDir& dir, int level = 2)
      : ShellWorld(dir, [level](SaveData& save) { save.CurrentMajorLevel = level; }) {
    world->Service<StateEvents>().CarUnlocked.Subscribe(this, "test", [this](int g, int c) { unlocked.emplace_back(g, c); });
    world->Service<StateEvents>().GarageFilled.Subscribe(this, "test", [this](int f, int n) { filled.emplace_back(f, n); });
    world->Service<StateEvents>().GarageShown.Subscribe(this, "test", [this] { ++shown; });
  }
  CarCollectionManager& Cars() const { return world->Require<CarCollectionManager>(); }
  CarGarage& Garage() const { return Screen<CarGarage>(*world); }
  int Pref(const std::string& key) const { return world->Service<engine::Storage>().Prefs().GetInt(key, -1); }
  int Environment() const { return world->Require<LevelMaker>().environmentIndex; }
  void ToMenu() {
    ASSERT_TRUE(player->StepUntil([&] {
      return Ui().GetCurrentPanel() == &Menu() && !Menu().bottomUi->IsPlaying() && player->Reachable(Menu().playButton) &&
             !Menu().isLevelButtonPressed;
    }, 10));
  }
  // Swaps in the small collection and shows it as a fresh start would.
  void UseSmallCollection() {
    Cars().collectionData = SmallCollection();
    Garage().ChangeGarage();
  }
  void WaitOutCelebration() {
    ASSERT_TRUE(player->StepUntil([&] { return !Garage().Celebrating(); }, 10));
  }

  std::vector<std::pair<int, int>> unlocked, filled;
  int shown = 0;
};

}  // namespace

TEST(CarCollection, EachWonLevelUnlocksTheNextCarAndAFullGarageMovesOnToTheNextEmptyOne) {
  TempDir dir;
  GarageGame game(dir);
  game.ToMenu();
  game.UseSmallCollection();
  EXPECT_EQ(game.Cars().GarageInProgress(), 0);
  EXPECT_EQ(game.Garage().ShownCarCount(), 0) << "a new player's garage is empty";
  ASSERT_NE(game.Cars().NextCar(), nullptr);
  EXPECT_EQ(game.Cars().NextCar()->carImage, "hatch red");

  game.Cars().LevelComplete();
  EXPECT_EQ(game.Pref("CurrentGarage0CurrentLevel"), 1);
  EXPECT_EQ(game.Garage().ShownPictures(), std::vector<std::string>{"hatch red"});
  ASSERT_NE(game.Garage().CarAnimation(0), nullptr);
  EXPECT_EQ(game.Garage().CarAnimation(0)->PlayCount("PopUp"), 1) << "the won car enters with its animation";
  EXPECT_TRUE(game.filled.empty());

  game.Cars().LevelComplete();  // the garage's last car
  EXPECT_EQ(game.Pref("CurrentGarage0CurrentLevel"), 2);
  EXPECT_EQ(game.Pref("CurrentGarageCompleted"), 1);
  EXPECT_EQ((game.unlocked), (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}}));
  EXPECT_EQ((game.filled), (std::vector<std::pair<int, int>>{{0, 1}}));
  EXPECT_EQ(game.Cars().CurrentGarageIndex(), 1);
  EXPECT_EQ(game.Environment(), 1) << "the next board stands in the next garage's surroundings";
  ASSERT_NE(game.Cars().NextCar(), nullptr);
  EXPECT_EQ(game.Cars().NextCar()->carImage, "bus green") << "the level's car to win is the new garage's first";

  // The full garage celebrates with both its cars on show, then gives way to the next, empty.
  EXPECT_TRUE(game.Garage().Celebrating());
  EXPECT_EQ(game.Garage().ShownGarage(), 0);
  EXPECT_EQ(game.Garage().ShownCarCount(), 2);
  EXPECT_FALSE(game.Garage().leftBtn->GetNode().ActiveInHierarchy()) << "the browse buttons hide meanwhile";
  game.player->Wait(game.Garage().waitBeforePSAndGarageAppear + 0.1);
  EXPECT_TRUE(game.Garage().finishPS.front()->IsPlaying());
  EXPECT_TRUE(game.Garage().fullBanner->ActiveSelf());
  game.WaitOutCelebration();
  EXPECT_EQ(game.Garage().ShownGarage(), 1);
  EXPECT_EQ(game.Garage().ShownCarCount(), 0);
  EXPECT_TRUE(game.Garage().leftBtn->GetNode().ActiveInHierarchy()) << "the full garage can be looked at again";
  EXPECT_FALSE(game.Garage().rightBtn->GetNode().ActiveInHierarchy());
}

// The stored count of the last garage grows past its cars; nothing replays, nothing empties.
TEST(CarCollection, OnceTheLastGarageIsFullItKeepsItsCarsAndFurtherWinsChangeNothingElse) {
  TempDir dir;
  GarageGame game(dir);
  game.ToMenu();
  game.UseSmallCollection();
  for (int i = 0; i < 5; ++i) game.Cars().LevelComplete();
  EXPECT_EQ((game.filled), (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}})) << "the last garage fills once, and stays";
  // Its celebration never fades it away or empties it, not even for a moment.
  int emptyFrames = 0;
  ASSERT_TRUE(game.player->StepUntil([&] {
    if (game.Garage().ShownCarCount() != 3 || game.Garage().ShownGarage() != 1) ++emptyFrames;
    return !game.Garage().Celebrating();
  }, 10));
  EXPECT_EQ(emptyFrames, 0);
  EXPECT_EQ(game.Garage().ShownGarage(), 1);
  EXPECT_EQ(game.Garage().ShownPictures(), (std::vector<std::string>{"bus green", "taxi yellow", "suv white"}))
      << "the last garage keeps its cars after its celebration";

  const size_t unlocked = game.unlocked.size();
  for (int i = 0; i < 2; ++i) game.Cars().LevelComplete();
  game.player->Wait(1);
  EXPECT_EQ(game.Pref("CurrentGarage1CurrentLevel"), 5) << "the count goes on past the garage's cars";
  EXPECT_EQ(game.Pref("CurrentGarageCompleted"), 1);
  EXPECT_EQ(game.unlocked.size(), unlocked);
  EXPECT_EQ(game.filled.size(), 2u);
  EXPECT_FALSE(game.Garage().Celebrating());
  EXPECT_EQ(game.Garage().ShownCarCount(), 3);
  EXPECT_EQ(game.Cars().ShownCars(1), 3);
  EXPECT_EQ(game.Cars().NextCar(), nullptr);

  // With nothing left to win the level shows no car to fill.
  ASSERT_TRUE(game.player->Press(game.Menu().playButton));
  ASSERT_TRUE(game.player->WaitForBoard());
  EXPECT_FALSE(game.world->Require<LevelHud>().carProgress->progressObj->ActiveSelf());
}

// A level started while the full garage fades away: back in the menu only the next garage stands.
TEST(CarCollection, ALevelStartedDuringTheCelebrationLeavesOnlyTheNextGarageStanding) {
  TempDir dir;
  GarageGame game(dir);
  game.ToMenu();
  game.UseSmallCollection();
  for (int i = 0; i < 2; ++i) game.Cars().LevelComplete();
  CarGarage& garage = game.Garage();
  game.player->Wait(garage.waitBeforePSAndGarageAppear + garage.durationForFinishPS + garage.waitBeforeGarageDisappear + 0.3);
  ASSERT_TRUE(game.player->Press(game.Menu().playButton));
  ASSERT_TRUE(game.player->WaitForBoard());
  game.Levels().ExitGameFromLevel();
  game.ToMenu();
  game.WaitOutCelebration();
  game.player->Wait(0.2);
  size_t standing = 0;
  Node* garages = garage.area->Child(0);
  for (size_t i = 0; i < garages->ChildCount(); ++i) standing += garages->Child(i)->IsBeingDestroyed() ? 0 : 1;
  EXPECT_EQ(standing, 1u);
  EXPECT_EQ(garage.ShownGarage(), 1);
  EXPECT_EQ(garage.ShownCarCount(), 0);
  EXPECT_EQ(game.Environment(), 1) << "the level was played in the next garage's surroundings";
}

TEST(CarCollection, BrowsingStopsAtTheGarageInProgressAndAWonLevelShowsThatGarageAgain) {
  TempDir dir;
  GarageGame game(dir);
  game.ToMenu();
  game.UseSmallCollection();
  CarCollectionManager& cars = game.Cars();
  EXPECT_FALSE(cars.LeftButtonShown());
  EXPECT_FALSE(cars.RightButtonShown()) << "no looking past the garage in progress";
  cars.OnRightButton();
  EXPECT_EQ(cars.CurrentGarageIndex(), 0);
  for (int i = 0; i < 2; ++i) cars.LevelComplete();
  game.WaitOutCelebration();

  ASSERT_TRUE(game.player->Press(game.Garage().leftBtn));
  EXPECT_EQ(cars.CurrentGarageIndex(), 0);
  EXPECT_EQ(game.Garage().ShownPictures(), (std::vector<std::string>{"hatch red", "van blue"}));
  EXPECT_EQ(game.Environment(), 0) << "the garage shown picks the surroundings";
  EXPECT_TRUE(game.Garage().rightBtn->GetNode().ActiveInHierarchy());
  EXPECT_FALSE(game.Garage().leftBtn->GetNode().ActiveInHierarchy());
  EXPECT_EQ(game.Pref("CurrentGarageCompleted"), 1) << "browsing changes what is shown, not the progress";
  cars.OnLeftButton();
  EXPECT_EQ(cars.CurrentGarageIndex(), 0);

  const int shownBefore = game.shown;
  cars.LevelComplete();
  EXPECT_EQ(game.shown, shownBefore + 1) << "the view goes back to the garage in progress first";
  EXPECT_EQ(cars.CurrentGarageIndex(), 1);
  EXPECT_EQ(game.Environment(), 1);
  EXPECT_EQ(game.Garage().ShownPictures(), std::vector<std::string>{"bus green"});
  EXPECT_EQ(game.Garage().CarAnimation(0)->PlayCount("PopUp"), 1);
  EXPECT_EQ(game.Pref("CurrentGarage0CurrentLevel"), 2) << "the older garage's count stays";
}

TEST(CarCollection, AStoredGaragePastTheCollectionShowsTheLastGarage) {
  TempDir dir;
  GarageGame game(dir);
  game.ToMenu();
  game.world->Service<engine::Storage>().Prefs().SetInt("CurrentGarageCompleted", 9);
  game.UseSmallCollection();
  EXPECT_EQ(game.Cars().GarageInProgress(), 1);
  game.Cars().LevelComplete();
  EXPECT_EQ(game.Pref("CurrentGarage1CurrentLevel"), 1);
  EXPECT_EQ(game.unlocked, (std::vector<std::pair<int, int>>{{1, 0}}));
}

// Every car of the shipped collection is drawn from a shape and a paint that exist (a name the
// pictures do not know would be drawn as a grey sedan without a word), and the grey picture
// behind a car's progress is its own shape's.
TEST(CarCollection, TheShippedCollectionNamesOnlyShapesAndPaintsThePicturesDraw) {
  TempDir dir;
  auto world = testing_support::MakeWorld(dir.Path(), testing_support::ShippedAssets());
  const CarCollectionData data = CarCollectionData::Load(*world);
  ASSERT_GE(data.garages.size(), 2u);
  auto known = [](const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  for (const Garages& garage : data.garages) {
    EXPECT_FALSE(garage.garageBg.empty());
    EXPECT_GE(garage.carsData.size(), 2u) << garage.garageBg;
    for (const CarsData& car : garage.carsData) {
      for (const std::string& picture : {car.carImage, car.progressSpEnabled, car.progressSpDisabled}) {
        const auto space = picture.find(' ');
        ASSERT_NE(space, std::string::npos) << picture;
        EXPECT_TRUE(known(car_pictures::Shapes(), picture.substr(0, space))) << picture;
        EXPECT_TRUE(known(car_pictures::Colours(), picture.substr(space + 1))) << picture;
      }
      EXPECT_EQ(car.progressSpDisabled, car.carImage.substr(0, car.carImage.find(' ')) + " grey") << car.carImage;
    }
  }
}

// Three levels won from the menu as a player wins them: three cars stand in the first garage,
// and during each level the car to win fills as the queue empties.
TEST(CarCollectionGame, ThreeWonLevelsPutThreeCarsInTheMenusGarageAndTheLevelShowsItsShare) {
  TempDir dir;
  testing_support::ShellWorld game(dir);  // a new player
  auto& hud = game.world->Require<LevelHud>();
  std::vector<std::string> texts;
  std::vector<float> shares;
  game.world->Service<Actions>().CarPercentage.Subscribe(&texts, "test", [&](float p) {
    shares.push_back(p);
    texts.push_back(hud.carProgress->progressionTxt->Text());
  });
  std::string error;
  ASSERT_TRUE(game.player->Play(3, [](const std::string&) {}, &error)) << error;
  EXPECT_EQ(game.world->Service<engine::Storage>().Prefs().GetInt("CurrentGarage0CurrentLevel", 0), 3);
  const auto& cars = game.world->Require<CarCollectionManager>();
  const CarGarage& garage = Screen<CarGarage>(*game.world);
  std::vector<std::string> expected;
  for (int i = 0; i < 3; ++i) expected.push_back(cars.GarageAt(0)->carsData[static_cast<size_t>(i)].carImage);
  EXPECT_EQ(garage.ShownPictures(), expected);
  EXPECT_TRUE(garage.area->ActiveInHierarchy()) << "the garage shows in the menu";

  ASSERT_FALSE(shares.empty());
  for (size_t i = 0; i < shares.size(); ++i)
    EXPECT_EQ(texts[i], fmt::format("{}%", std::lround(shares[i] * 100))) << "a whole percentage of the share raised";
  EXPECT_EQ(texts.back(), "100%");
}

TEST(CarCollectionGame, TheCarToWinCatchesUpWithTheQueueInAFewTenthsOfASecond) {
  TempDir dir;
  GarageGame game(dir);
  game.ToMenu();
  ASSERT_TRUE(game.player->Press(game.Menu().playButton));
  ASSERT_TRUE(game.player->WaitForBoard());
  CarProgress& progress = *game.world->Require<LevelHud>().carProgress;
  EXPECT_TRUE(progress.progressObj->ActiveSelf());
  EXPECT_EQ(progress.progressionTxt->Text(), "0%");
  EXPECT_EQ(progress.ShownFill(), 0);
  progress.OnCarPercentage(0.5f);
  EXPECT_EQ(progress.progressionTxt->Text(), "50%");
  game.player->Wait(progress.fillDuration / 2);
  EXPECT_GT(progress.ShownFill(), 0.1f);
  EXPECT_LT(progress.ShownFill(), 0.4f) << "the colour moves, it does not jump";
  game.player->Wait(progress.fillDuration);
  EXPECT_FLOAT_EQ(progress.ShownFill(), 0.5f);
  // A new board starts its car empty again.
  game.world->Service<Actions>().OnLevelLoad.Raise();
  EXPECT_EQ(progress.progressionTxt->Text(), "0%");
  EXPECT_EQ(progress.ShownFill(), 0);
}

// Drawn, the won cars show in their paints: a red hatchback, a blue sedan and a yellow van
// stand where the empty garage was.
TEST(CarGaragePictures, TheWonCarsShowInTheirPaints) {
  engine::SdlApp::UseOffscreenDriver();
  TempDir dir;
  GarageGame game(dir);
  game.ToMenu();
  FrontEnd frontEnd(*game.world);
  std::string error;
  ASSERT_TRUE(frontEnd.Open({540, 960}, true, &error)) << error;
  auto picture = [&] { return testing_support::DrawnFrame(frontEnd); };
  // Pixels within a few steps of a paint.
  auto count = [](const std::vector<uint8_t>& rgba, const std::string& car) {
    const engine::Color c = car_pictures::ColourOf(car);
    size_t n = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
      if (std::abs(rgba[i] - c.r * 255) < 10 && std::abs(rgba[i + 1] - c.g * 255) < 10 && std::abs(rgba[i + 2] - c.b * 255) < 10) ++n;
    return n;
  };
  const std::vector<uint8_t> empty = picture();
  for (int i = 0; i < 3; ++i) game.Cars().LevelComplete();
  game.player->Wait(1.5);  // the last one has popped up
  const std::vector<uint8_t> three = picture();
  for (const char* car : {"hatch red", "sedan blue", "van yellow"})
    EXPECT_GT(count(three, car), count(empty, car) + 400) << car << " is not to be seen";
}

// The won panel shows the car the level was filling towards: the garage's next car, the one
// after it on the next win; with no car to win the bus stands in.
TEST(CarCollectionGame, TheWonPanelShowsTheCarJustWonAndTheBusWhenThereIsNone) {
  TempDir dir;
  GarageGame game(dir);
  const Garages& garage = *game.Cars().GarageAt(0);
  std::vector<std::string> shown;
  std::vector<bool> busShown;
  auto record = [&](const std::string&) {
    shown.push_back(game.Complete().ShownCar());
    busShown.push_back(game.Complete().standInCar->ActiveSelf());
  };
  std::string error;
  ASSERT_TRUE(game.player->Play(2, record, &error)) << error;
  EXPECT_EQ(shown, (std::vector<std::string>{garage.carsData[0].carImage, garage.carsData[1].carImage}));
  EXPECT_EQ(busShown, (std::vector<bool>{false, false}));

  game.Cars().collectionData = {};  // nothing left to win
  shown.clear();
  busShown.clear();
  ASSERT_TRUE(game.player->Play(1, record, &error)) << error;
  EXPECT_EQ(shown, (std::vector<std::string>{""}));
  EXPECT_EQ(busShown, (std::vector<bool>{true}));
}

// Drawn: the red hatchback the level was won for stands on the panel, not the orange bus;
// without a car to win the bus is back.
TEST(CarCollectionPictures, TheWonPanelDrawsTheWonCarInItsPaint) {
  engine::SdlApp::UseOffscreenDriver();
  // Pixels of the car's holder within a few steps of `paint`.
  auto count = [](const std::vector<uint8_t>& rgba, const engine::Rect& box, engine::Color paint) {
    size_t n = 0;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.h); ++y)
      for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.w); ++x) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * 540 + static_cast<size_t>(x)) * 4];
        if (std::abs(p[0] - paint.r * 255) < 10 && std::abs(p[1] - paint.g * 255) < 10 && std::abs(p[2] - paint.b * 255) < 10) ++n;
      }
    return n;
  };
  for (const bool collection : {true, false}) {
    SCOPED_TRACE(collection ? "a car to win" : "no car to win");
    TempDir dir;
    GarageGame game(dir);
    if (!collection) game.Cars().collectionData = {};
    game.ToMenu();
    FrontEnd frontEnd(*game.world);
    std::string error;
    ASSERT_TRUE(frontEnd.Open({540, 960}, true, &error)) << error;
    ASSERT_TRUE(game.player->Press(game.Menu().playButton));
    ASSERT_TRUE(game.player->WaitForBoard());
    ASSERT_TRUE(game.player->PlayLevelToTheEnd(&error)) << error;
    ASSERT_TRUE(game.player->StepUntil([&] { return game.player->Reachable(game.Complete().continueButton); }, 10));
    game.player->Wait(1);  // the panel stands
    const std::vector<uint8_t> picture = testing_support::DrawnFrame(frontEnd);
    const engine::Rect box = game.Complete().carShowImage->GetComponent<engine::UiRect>()->ScreenRect();
    const size_t red = count(picture, box, car_pictures::ColourOf("hatch red"));
    const size_t orange = count(picture, box, widgets::palette::kOrange);
    if (collection) {
      EXPECT_GT(red, 2000u) << "the won red hatchback is not to be seen";
      EXPECT_LT(orange, 100u) << "the bus still shows";
    } else {
      EXPECT_GT(orange, 2000u) << "the bus is not to be seen";
      EXPECT_LT(red, 100u);
    }
  }
}
