// The habitats: the shipped data and its check, the star a won level pays, building items
// for stars on the habitat screen, the out-of-stars panel, a finished habitat's rewards and
// the move to the next one, and "Coming Soon" once all are built.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "board/construction/level_maker.h"
#include "boosters/boosters_system.h"
#include "collection_shop/cars/car_collection_manager.h"
#include "engine/storage/storage.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/picture.h"
#include "engine/ui/ui_animation.h"
#include "meta/habitats/habitat_manager.h"
#include "persistence/save_record/preference_keys.h"
#include "support/shell_fixture.h"
#include "support/test_world.h"
#include "ui/screens/habitat_screen.h"
#include "ui/screens/toast.h"

using namespace carpool;
using testing_support::ReadAll;
using testing_support::TempDir;

namespace {

// A shell world started from a prepared save and stepped until the menu is up. The save is the
// only thing the constructor sets, so a test that needs part of a habitat already built calls
// FinishAllBut afterwards. Its accessors look each part up in the world again on every call and
// keep no pointers.
struct HabitatGame : testing_support::ShellWorld {
  // The assets folder is a parameter because the base world takes it at construction; a test that
  // wants a picture left out has to prepare its folder before the game exists.
  explicit HabitatGame(const TempDir& dir, int stars, int level = 5, const std::filesystem::path& assets = testing_support::ShippedAssets())
      : ShellWorld(
            dir,
            [=](SaveData& save) {
              // Both level fields get the same number, so the save describes a player who has just
              // finished that level. The lambda captures by value and so holds its own copies of
              // level and stars.
              save.CurrentMajorLevel = level;
              save.LastCompletedLevel = level;
              save.TotalStars = stars;
            },
            {540, 960}, assets) {
    // Waits for two things: the menu must be the current panel and its play button must be
    // reachable, since the tests press buttons as soon as the constructor returns.
    player->StepUntil([&] { return Ui().GetCurrentPanel() == &Menu() && player->Reachable(Menu().playButton); }, 10);
  }
  HabitatManager& Habitats() const { return world->Require<HabitatManager>(); }
  // The template is written with its namespace because this member has the same name and would
  // hide it inside the struct; Toast below does the same with its type.
  HabitatScreen& Screen() const { return carpool::Screen<HabitatScreen>(*world); }
  OutOfStars& NoStars() const { return carpool::Screen<OutOfStars>(*world); }
  engine::Preferences& Prefs() const { return world->Service<engine::Storage>().Prefs(); }
  int Stars() const { return SaveData::Instance(*world).TotalStars; }
  // Opens the habitat screen through its menu entry. A failed ASSERT in here, as in Build, leaves
  // only the helper: the failure is recorded and the calling test runs on.
  void Open() {
    ASSERT_TRUE(player->Press(Screen().menuEntry->openButton));
    player->Wait(0.3);
    ASSERT_TRUE(Screen().popupView->ActiveSelf());
  }
  // Presses the build button of an item as a player would.
  void Build(int itemID) {
    // ButtonFor gives null for an item that is finished or still waits for another one, so Build
    // works only on items on offer. The wait after the press is short enough that the item's clip
    // can still be read.
    engine::Button* button = Screen().ButtonFor(itemID);
    ASSERT_NE(button, nullptr) << "item " << itemID << " has no build button";
    ASSERT_TRUE(player->Press(button));
    player->Wait(0.2);
  }
  // Every item of the habitat on show but `except` finished, as a player who built them.
  void FinishAllBut(int except) {
    // Writes the progress straight into the preferences, so no stars are spent and no completion
    // or reward is set off. Both callers do this before Open, so that building the item left out
    // is what finishes the habitat.
    const HabitatData& habitat = *Habitats().CarCollectionData();
    for (const Item& item : habitat.items) {
      if (item.itemID == except) continue;
      // The prefix joins the item's number and the habitat's: item 2 of habitat 1 gives "21", and
      // its level is kept under "21CurrentLevel".
      const std::string prefix = ItemPrefix(item.itemID, habitat.habitat.habitatID);
      // A finished item has two marks, its level at the maximum and the Completed flag; both are
      // written so that the stored state agrees with itself.
      Prefs().SetInt(prefix + "CurrentLevel", item.maxLevel);
      Prefs().SetInt(prefix + "Completed", 1);
    }
  }
  const std::string& Toast() {
    // Static because the function returns a reference: the empty text must outlive the call when
    // no toast is up.
    static const std::string none;
    const auto* toast = world->Require<carpool::Toast>().Current();
    return toast ? toast->text : none;
  }
};

// Builds one item for each id given, not just one in all. Every item is valid as it stands, with
// one level, one price, one picture and nothing it waits for, so a case can spoil a single
// property and know what the check refuses.
HabitatData OneItemHabitat(int habitatID, std::vector<int> itemIDs) {
  HabitatData data;
  data.habitat.habitatID = habitatID;
  data.habitat.habitatName = "Test";
  for (int id : itemIDs) {
    Item item;
    item.itemID = id;
    item.maxLevel = 1;
    item.starCost = {1};
    item.itemFile = {"tree 1"};
    data.items.push_back(item);
  }
  return data;
}

}  // namespace

// Won levels are counted as stars: a won level pays one star, so the sum of all prices in a
// habitat is the number of wins it takes. Two levels at 2 and 3 stars, for example, add five wins.
TEST(HabitatData, TheShippedHabitatsPassTheCheckAndTakeTwentyToFortyWonLevelsEach) {
  TempDir dir;
  auto world = testing_support::MakeWorld(dir.Path());
  const std::vector<HabitatData> habitats = LoadHabitats(*world);
  // Fatal, because the round trip at the end reads the first habitat and an empty list has none.
  ASSERT_GE(habitats.size(), 5u);
  EXPECT_EQ(ValidateHabitats(habitats), std::nullopt);
  for (const HabitatData& h : habitats) {
    EXPECT_GE(h.items.size(), 6u) << h.habitat.habitatName;
    EXPECT_LE(h.items.size(), 10u) << h.habitat.habitatName;
    int stars = 0;
    for (const Item& item : h.items)
      for (int cost : item.starCost) stars += cost;
    EXPECT_GE(stars, 20) << h.habitat.habitatName;
    EXPECT_LE(stars, 40) << h.habitat.habitatName;
    EXPECT_FALSE(h.habitat.habitatRewards.empty()) << h.habitat.habitatName;
  }
  // The data reads back as it was written.
  EXPECT_EQ(engine::Json(habitats[0]).get<HabitatData>().items.size(), habitats[0].items.size());
}

// Progress keys begin with the item number directly followed by the habitat number, with nothing
// between them. Item 1 of habitat 23 and item 12 of habitat 3 both give "123" and would overwrite
// each other's progress, so the check has to refuse data in which two prefixes meet.
TEST(HabitatData, TheCheckRefusesItemsWhoseProgressKeysWouldBeShared) {
  struct Case {
    const char* what;
    std::vector<HabitatData> habitats;
    const char* expect;  // a word of the refusal, or nullptr when accepted
  };
  // Starts from a valid habitat with items 1 and 2 and changes only the second, so the refusal can
  // come from nothing but that change.
  auto broken = [](auto change) {
    HabitatData h = OneItemHabitat(1, {1, 2});
    change(h.items[1]);
    return std::vector<HabitatData>{h};
  };
  // The price case also lists two pictures for its two levels, which leaves the single price as
  // the only thing short. The case with four levels is short of prices and pictures as well, yet
  // its refusal must name the allowed range.
  const Case cases[] = {
      {"item 1 of 23 and item 12 of 3", {OneItemHabitat(23, {1}), OneItemHabitat(3, {12})}, "same keys (123)"},
      {"item 11 of 1 and item 1 of 11", {OneItemHabitat(1, {11}), OneItemHabitat(11, {1})}, "same keys (111)"},
      {"distinct prefixes", {OneItemHabitat(1, {1, 2}), OneItemHabitat(2, {1, 2})}, nullptr},
      {"two habitats with one id", {OneItemHabitat(4, {1}), OneItemHabitat(4, {2})}, "two habitats"},
      {"four levels", broken([](Item& i) { i.maxLevel = 4; }), "1 to 3"},
      {"a missing price", broken([](Item& i) { i.maxLevel = 2; i.itemFile = {"a 1", "a 2"}; }), "prices"},
      {"a missing picture", broken([](Item& i) { i.itemFile.clear(); }), "pictures"},
      {"an unknown prerequisite", broken([](Item& i) { i.preItem = {9}; }), "does not have"},
  };
  for (const Case& c : cases) {
    const auto why = ValidateHabitats(c.habitats);
    if (!c.expect) {
      EXPECT_EQ(why, std::nullopt) << c.what;
    } else {
      // Fatal, since the next line reads the refusal and there is none if the data was accepted.
      ASSERT_TRUE(why.has_value()) << c.what;
      EXPECT_NE(why->find(c.expect), std::string::npos) << c.what << ": " << *why;
    }
  }
}

// The star is paid while the complete panel is still open, before continue is pressed. The count
// is therefore checked on both sides of the press, to catch a second payment on closing.
TEST(HabitatStars, AWonLevelPaysOneStarOnceAndTheMenuShowsIt) {
  TempDir dir;
  HabitatGame game(dir, 0, 3);
  ASSERT_TRUE(game.player->Press(game.Menu().playButton));
  ASSERT_TRUE(game.player->WaitForBoard());
  std::string error;
  ASSERT_TRUE(game.player->PlayLevelToTheEnd(&error)) << error;
  ASSERT_TRUE(game.player->StepUntil([&] { return game.Complete().RewardPaid(); }, 10));
  EXPECT_EQ(game.Stars(), 1);
  // Closing the panel once the star has paid pays nothing more.
  game.player->Wait(1.5);
  game.player->Press(game.Complete().continueButton);
  game.player->Wait(1.5);
  EXPECT_EQ(game.Stars(), 1);
  EXPECT_EQ(game.Bar().starsText->Text(), "1");
  // Reads the save file itself, because the value in memory would be right even if nothing had
  // been written.
  const auto stored = nlohmann::json::parse(ReadAll(dir / kSaveFileName));
  EXPECT_EQ(stored["TotalStars"], 1) << "the star is on disk";
}

// Follows one wallet through the tree's three prices: 4 stars less 2 leaves 2, less 2 leaves 0,
// and the third level at 3 stars is refused. The middle purchase is the edge case: a price equal
// to the wallet must still be accepted.
TEST(HabitatBuilding, StarsBuyLevelsAndTooFewOpenTheOutOfStarsPanel) {
  TempDir dir;
  HabitatGame game(dir, 4);
  game.Open();
  EXPECT_EQ(game.Screen().progress->progressTxt->Text(), "0/16");
  // The tree costs 2 for its first level: with 4 stars it is built, and the wallet pays.
  game.Build(2);
  EXPECT_EQ(game.Prefs().GetInt("21CurrentLevel"), 1);
  // The tree has more levels to come, so one built level does not finish it.
  EXPECT_EQ(game.Prefs().GetInt("21Completed"), 0);
  EXPECT_EQ(game.Stars(), 2);
  // The progress counts levels, not items: the tree is far from finished, yet its first level
  // already moves the figure from 0 to 1 of 16.
  EXPECT_EQ(game.Screen().progress->progressTxt->Text(), "1/16");
  // The next level costs 2 too: exactly the wallet, which ends at 0.
  game.Build(2);
  EXPECT_EQ(game.Prefs().GetInt("21CurrentLevel"), 2);
  EXPECT_EQ(game.Stars(), 0);
  // Its marks: the first and second level lit, the bar between them too, the rest not.
  const auto& marks = game.Screen()._generatedbuttons;
  auto tree = std::find_if(marks.begin(), marks.end(), [](const BuildButton& b) { return b.itemID == 2; });
  ASSERT_NE(tree, marks.end());
  // Five images are three level marks and the two bars between them. The price on the button is
  // already that of the third level.
  ASSERT_EQ(tree->fillImages.size(), 5u);
  EXPECT_EQ(tree->requiredStarts->Text(), "3");
  // Now too few: the panel opens, nothing changes.
  game.Build(2);
  EXPECT_TRUE(game.NoStars().popupView->ActiveSelf());
  EXPECT_EQ(game.Prefs().GetInt("21CurrentLevel"), 2);
  EXPECT_EQ(game.Stars(), 0);
  // Its play button starts the next level.
  ASSERT_TRUE(game.player->Press(game.NoStars().playButton));
  // One press has to close both this panel and the habitat screen under it, or the board would
  // start behind them.
  EXPECT_FALSE(game.NoStars().popupView->ActiveSelf());
  EXPECT_TRUE(game.player->WaitForBoard());
  EXPECT_FALSE(game.Screen().popupView->ActiveSelf());
}

// Pictures are compared by pointer, which relies on the library giving the same picture for the
// same path. The clips are read shortly after each action, while they are still the current ones.
TEST(HabitatScreenItems, AnItemShowsItsPlotUntilBuiltThenEachLevelsPictureWithItsClip) {
  TempDir dir;
  HabitatGame game(dir, 10);
  game.Open();
  auto& library = game.world->Service<engine::PictureLibrary>();
  // Returns null for a missing place as well as for a place without a picture. Two nulls would
  // compare equal, so the plot's picture is first required to exist before anything is compared
  // with it.
  auto shown = [&](int itemID) -> const engine::Picture* {
    engine::Node* spot = game.Screen().scene->Find("Items/Item" + std::to_string(itemID));
    if (!spot) return nullptr;
    const auto* image = spot->GetComponent<engine::PictureImage>();
    return image ? image->picture : nullptr;
  };
  // Level 0 is the plot shown before anything is built; levels from 1 up are the built stages.
  auto picture = [&](int itemID, int level) { return library.Get(HabitatPicturePath(HabitatItemPictureName(1, itemID, level))); };
  auto clip = [&](int itemID) {
    const auto* animation = game.Screen().scene->Find("Items/Item" + std::to_string(itemID))->GetComponent<engine::UiAnimation>();
    return animation ? animation->CurrentClip() : std::string("none");
  };
  const engine::Node* background = game.Screen().scene->Find("Background");
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->GetComponent<engine::PictureImage>()->picture, library.Get(HabitatPicturePath(HabitatBackgroundName(1))));
  EXPECT_EQ(game.Screen().slide->CurrentClip(), "MoveDown");
  // Nothing built: every item is its plot, the tree's too.
  ASSERT_NE(picture(2, 0), nullptr);
  EXPECT_EQ(shown(2), picture(2, 0));
  EXPECT_EQ(clip(2), "none");
  // Its first level springs up about the middle of what can be seen of it; the next one grows.
  game.Build(2);
  EXPECT_EQ(shown(2), picture(2, 1));
  EXPECT_EQ(clip(2), "PopUp");
  // The clip scales about the pivot, so it has to match the visible part of this very picture. The
  // check against the plain middle shows that the value was really worked out and not left at a
  // default.
  const engine::Vec2 pivot = game.Screen().scene->Find("Items/Item2")->GetComponent<engine::UiRect>()->pivot;
  EXPECT_EQ(pivot, engine::VisibleCentrePivot(*picture(2, 1)));
  EXPECT_NE(pivot, engine::Vec2(0.5f, 0.5f)) << "the tree stands on the foot of its place, not in its middle";
  game.Build(2);
  EXPECT_EQ(shown(2), picture(2, 2));
  EXPECT_EQ(clip(2), "Grow");
  EXPECT_EQ(shown(4), picture(4, 0)) << "the flowers, not built, are still a plot";
  // Back slides the screen up and away; it is hidden once gone.
  ASSERT_TRUE(game.player->Press(game.Screen().exitButton));
  // A tenth of a second catches the screen in mid slide, when it must still be active; with the
  // 0.4 below, the slide has half a second to end and hide it.
  game.player->Wait(0.1);
  EXPECT_EQ(game.Screen().slide->CurrentClip(), "MoveUp");
  EXPECT_TRUE(game.Screen().popupView->ActiveSelf()) << "still on its way out";
  game.player->Wait(0.4);
  EXPECT_FALSE(game.Screen().popupView->ActiveSelf());
  // Opened again while it is still sliding out, it comes back whole, Back and all.
  game.Open();
  ASSERT_TRUE(game.player->Press(game.Screen().exitButton));
  game.player->Wait(0.1);
  game.Habitats().OpenHabitatPanel();
  // Long enough for the interrupted slide out to have ended, so if its hiding step were still
  // pending it would have struck by now and the screen would be gone.
  game.player->Wait(0.6);
  EXPECT_TRUE(game.Screen().popupView->ActiveSelf());
  EXPECT_EQ(game.Screen().slide->CurrentClip(), "MoveDown");
  EXPECT_TRUE(carpool::AutoPlayer::Pressable(game.Screen().exitButton));
  EXPECT_NE(game.Screen().ButtonFor(4), nullptr);
  EXPECT_TRUE(carpool::AutoPlayer::Pressable(game.Screen().ButtonFor(4)));
}

// A missing picture must not stop the purchase: the level is stored, the place stays empty, and
// the log names the file. The next level, whose picture exists, then shows as usual.
TEST(HabitatScreenItems, ALevelWhosePictureIsMissingIsStillBuiltAndSaysSo) {
  TempDir dir;
  // The shipped data through links, but for the first level of the park's tree.
  const auto assets = dir.Path() / "assets";
  const auto shipped = testing_support::ShippedAssets();
  // The picture folder is made as a real one, because a link to the whole shipped folder would
  // bring the unwanted file along. Everything else is linked by entry, and habitat 1's pictures
  // file by file with one left out.
  std::filesystem::create_directories(assets / kHabitatPictureFolder / "1");
  for (const auto& entry : std::filesystem::directory_iterator(shipped))
    if (entry.path().filename() != kHabitatPictureFolder) std::filesystem::create_directory_symlink(entry.path(), assets / entry.path().filename());
  for (const auto& entry : std::filesystem::directory_iterator(shipped / kHabitatPictureFolder / "1"))
    if (entry.path().filename() != "item2-1.png") std::filesystem::create_symlink(entry.path(), assets / kHabitatPictureFolder / "1" / entry.path().filename());
  HabitatGame game(dir, 10, 5, assets);
  game.Open();
  game.Build(2);
  EXPECT_EQ(game.Prefs().GetInt("21CurrentLevel"), 1) << "built and paid all the same";
  // The plot's picture has to go too; left standing, it would make a built item look unbuilt.
  EXPECT_EQ(game.Screen().scene->Find("Items/Item2")->GetComponent<engine::PictureImage>(), nullptr);
  EXPECT_TRUE(game.world->GetLog().Contains("Sprite or itemImage not assigned!"));
  EXPECT_TRUE(game.world->GetLog().Contains("The picture habitats/1/item2-1.png could not be read."));
  game.Build(2);
  EXPECT_NE(game.Screen().scene->Find("Items/Item2")->GetComponent<engine::PictureImage>(), nullptr) << "its next level has its picture";
}

// The buttons are checked right after the press that finishes the path, with the screen never
// closed, so the list of offers must be made anew as part of building.
TEST(HabitatBuilding, FinishingAnItemOffersWhatWaitedOnItInTheSameClickAndItsLastLevelIsRefused) {
  TempDir dir;
  HabitatGame game(dir, 10);
  game.Open();
  // The bench, the fountain and the pond wait for the path.
  EXPECT_EQ(game.Screen().ButtonFor(3), nullptr);
  game.Build(1);
  EXPECT_EQ(game.Prefs().GetInt("11Completed"), 1);
  EXPECT_EQ(game.Screen().ButtonFor(1), nullptr) << "a finished item has no button";
  EXPECT_NE(game.Screen().ButtonFor(3), nullptr);
  EXPECT_NE(game.Screen().ButtonFor(5), nullptr);
  // The lamp needs the bench finished, which has two levels.
  game.Build(3);
  // One press builds only the first of the bench's two levels. A prerequisite counts when it is
  // finished, not when it is begun, so the lamp stays off the list.
  EXPECT_EQ(game.Screen().ButtonFor(6), nullptr);
  // Asked of the manager directly, because a finished item and an unknown one have no button to
  // press.
  EXPECT_EQ(game.Habitats().ActivateCurrentItem(1), BuildResult::AtLastLevel);
  EXPECT_EQ(game.Habitats().ActivateCurrentItem(99), BuildResult::NoSuchItem);
  const int stars = game.Stars();
  // Of the park's items, the finished path and the still waiting lamp are left out. The stars are
  // compared around this call because it should only count and never buy.
  EXPECT_EQ(game.Habitats().CheckAvailableHabitatItems(), 5) << "tree, bench, flowers, fountain, pond";
  EXPECT_EQ(game.Stars(), stars);
}

// Finishing and paying are two steps. Building the last item moves the stored index on and marks
// the rewards as owed; the continue button pays them and clears the mark. The balances are noted
// before the build so that each step can be checked on its own.
TEST(HabitatCompletion, TheLastItemPaysEveryRewardOnceAndTheNextHabitatOpens) {
  TempDir dir;
  HabitatGame game(dir, 5);
  game.FinishAllBut(6);  // all of the park but the lamp
  game.Open();
  const Money coins = game.Currency().Balance();
  auto& boosters = game.world->Require<BoostersSystem>();
  const int shuffles = boosters.Amount(BoosterType::BusShuffle);
  const int sorts = boosters.Amount(BoosterType::PassengerSort);
  game.Build(6);
  // Despite its name this key holds the index of the habitat to show next, counted from 0: 1 is
  // the second habitat.
  EXPECT_EQ(game.Prefs().GetInt(PrefKeys::CurrentHabitatCompleted), 1);
  // This flag stands at 1 for as long as the rewards are owed, and goes back to 0 once continue
  // has paid them.
  EXPECT_EQ(game.Prefs().GetInt(PrefKeys::IsHabitatCompeted), 1);
  ASSERT_TRUE(game.player->StepUntil([&] { return carpool::AutoPlayer::Pressable(game.Screen().tapToContinueBtn); }, 10));
  EXPECT_EQ(game.Screen().rewardsParent->ChildCount(), 3u) << "the park's three rewards fly out";
  EXPECT_EQ(game.Currency().Balance().ToFloat(), coins.ToFloat()) << "paid on continue, not before";
  game.player->Press(game.Screen().tapToContinueBtn);
  game.player->Wait(0.1);
  // Calls the handler directly, so the second tap arrives even if the button can no longer be
  // pressed. Paying twice would show as 300 coins instead of 150.
  game.Screen().tapToContinueBtn->onClick();  // a second tap finds nothing owed
  game.player->Wait(1.5);
  EXPECT_FLOAT_EQ(game.Currency().Balance().ToFloat(), coins.ToFloat() + 150);
  EXPECT_EQ(boosters.Amount(BoosterType::BusShuffle), shuffles + 1) << "Undo grants the shuffle";
  EXPECT_EQ(boosters.Amount(BoosterType::PassengerSort), sorts + 1) << "Shuffle grants the sort";
  EXPECT_EQ(game.Prefs().GetInt(PrefKeys::IsHabitatCompeted), 0);
  // The habitat index has just moved to 1, so a board that took its surroundings from the habitat
  // would differ from the garage here.
  EXPECT_EQ(game.world->Require<LevelMaker>().environmentIndex, game.world->Require<CarCollectionManager>().CurrentGarageIndex())
      << "the car garage, not the habitat, picks the board's surroundings";
  ASSERT_NE(game.Habitats().CarCollectionData(), nullptr);
  EXPECT_EQ(game.Habitats().CarCollectionData()->habitat.habitatName, "Breezy Beach");
  EXPECT_FALSE(game.Screen().popupView->ActiveSelf());
  EXPECT_EQ(game.Screen().menuEntry->progressTxt->Text(), "0/15");
}

// The end of the list: the index must stay on the last habitat instead of running past it, the
// rewards are still paid, and from then on the menu entry shows a toast and opens no screen.
TEST(HabitatCompletion, AfterTheLastHabitatTheScreenSaysComingSoon) {
  TempDir dir;
  HabitatGame game(dir, 5);
  game.Habitats().CheckHabitat(99);  // past the list: nothing changes
  EXPECT_EQ(game.Habitats().CurrentHabitatIndex(), 0);
  game.Habitats().CheckHabitat(0);
  EXPECT_EQ(game.Habitats().CurrentHabitatIndex(), 0);
  const int last = static_cast<int>(game.Habitats().habitatData.size());
  // The list's size is still accepted and ends on the last index: with five habitats, 5 leads to
  // index 4. The 99 above lies beyond that and is ignored.
  game.Habitats().CheckHabitat(last);
  ASSERT_EQ(game.Habitats().CurrentHabitatIndex(), last - 1);
  const HabitatData& square = *game.Habitats().CarCollectionData();
  game.FinishAllBut(square.items.back().itemID);
  game.Open();
  const Money coins = game.Currency().Balance();
  game.Habitats().AddStars(10);
  // Each press builds one level, so the item takes as many presses as it has levels. The ten stars
  // added above come on top of the five from the save.
  for (int level = 0; level < square.items.back().maxLevel; ++level) game.Build(square.items.back().itemID);
  EXPECT_EQ(game.Prefs().GetInt(PrefKeys::AllHabitatsCompleted), 1);
  EXPECT_EQ(game.Prefs().GetInt(PrefKeys::CurrentHabitatCompleted), last - 1) << "the index stays on the last";
  ASSERT_TRUE(game.player->StepUntil([&] { return carpool::AutoPlayer::Pressable(game.Screen().tapToContinueBtn); }, 10));
  game.player->Press(game.Screen().tapToContinueBtn);
  game.player->Wait(1.5);
  float paid = 0;
  // Only coin rewards are summed, since boosters do not show in the balance.
  for (const HabitatReward& r : square.habitat.habitatRewards)
    if (r.rewardType == RewardType::Coins) paid += r.rewardAmount;
  EXPECT_FLOAT_EQ(game.Currency().Balance().ToFloat(), coins.ToFloat() + paid) << "the last habitat still pays";
  // The rewards have to be out of the way before the menu entry can be pressed again.
  game.player->StepUntil([&] { return game.player->Reachable(game.Screen().menuEntry->openButton); }, 10);
  ASSERT_TRUE(game.player->Press(game.Screen().menuEntry->openButton));
  game.player->Wait(0.2);
  EXPECT_FALSE(game.Screen().popupView->ActiveSelf());
  EXPECT_EQ(game.Toast(), "Coming Soon");
}

// Samples a grid of points over each screen and requires every one to lie on some piece of the
// scenery. The slide must have ended first, because the pieces move with the screen.
TEST(HabitatScreenLayout, ThePictureWithItsSkyAndGroundCoversEveryShapeOfScreen) {
  TempDir dir;
  HabitatGame game(dir, 0);
  game.Open();
  game.player->Wait(0.5);  // slid all the way in
  engine::Canvas* canvas = nullptr;
  // The canvas sits somewhere above the screen's node, so the loop climbs the parents and stops at
  // the nearest one.
  for (engine::Node* n = &game.Screen().GetNode(); n && !canvas; n = n->Parent()) canvas = n->GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  std::vector<engine::UiRect*> cover;
  for (const char* name : {"Background", "Sky", "Ground"}) cover.push_back(game.Screen().scene->Find(name)->GetComponent<engine::UiRect>());
  for (size_t i = 0; i < game.Screen().scene->ChildCount(); ++i)
    if (engine::Node* child = game.Screen().scene->Child(i); child->Name().rfind("Side", 0) == 0) cover.push_back(child->GetComponent<engine::UiRect>());
  EXPECT_EQ(cover.size(), 7u) << "the picture, the sky above it, the ground below it and two pieces at each side";
  // A phone, a tall phone, a tablet and a wide window.
  for (engine::Vec2 screen : {engine::Vec2{540, 960}, engine::Vec2{1080, 2340}, engine::Vec2{1536, 2048}, engine::Vec2{1200, 900}}) {
    // The rectangles read below come from the layout, so it is run again for each shape before
    // they are tested.
    canvas->SetScreen(screen);
    canvas->Layout();
    int bare = 0;
    // About 37 rows of 23 points, starting half a pixel inside the edge. On the 540 by 960 screen
    // they lie roughly 23 pixels apart across and 26 down.
    for (float y = 0.5f; y < screen.y; y += screen.y / 37)
      for (float x = 0.5f; x < screen.x; x += screen.x / 23) {
        bool covered = false;
        for (const engine::UiRect* r : cover) covered = covered || r->ScreenRect().Contains({x, y});
        bare += !covered;
      }
    EXPECT_EQ(bare, 0) << "points of a " << screen.x << "x" << screen.y << " screen show what lies behind the habitat";
  }
}

// Needs no game, as the places are worked out from the count alone. They are the rewards' centres
// measured from the middle of the card, and each reward is taken as 200 wide.
TEST(HabitatScreenLayout, RewardsLayOutInCentredRowsThatStayOnTheCard) {
  for (int count = 1; count <= 9; ++count) {
    const auto places = HabitatScreen::RewardPlaces(count);
    ASSERT_EQ(static_cast<int>(places.size()), count);
    for (size_t i = 0; i < places.size(); ++i) {
      // Half a reward is 100, so a centre may lie at most 380 from the middle. Four in a row, 200
      // apart, reach 300 and fit; five would reach 400 and run off, so larger counts need more
      // rows.
      EXPECT_LE(std::abs(places[i].x) + 100, 480.0f) << count << " rewards, reward " << i << " runs off the card";
      for (size_t j = 0; j < i; ++j)
        EXPECT_GE(glm::length(places[i] - places[j]), 200.0f) << count << " rewards overlap: " << i << " and " << j;
    }
  }
  // Two rewards sit apart on their own two places.
  const auto two = HabitatScreen::RewardPlaces(2);
  EXPECT_FLOAT_EQ(two[0].x, -two[1].x);
}
