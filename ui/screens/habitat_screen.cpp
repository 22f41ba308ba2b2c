/*
 * Puts the habitat on the screen and plays its celebration, while HabitatManager decides what is
 * built, offered and affordable. A tap on a build button goes to the manager, whose HabitatChanged
 * event comes back to Refresh, which makes the items and buttons anew from the manager's state.
 * The progress panel listens to the same event and appears both here and in the main menu.
 * HabitatCelebration starts a timed chain: sparkles, a rising curtain, then the chest with its
 * rewards. Closing slides the view away first and hides it when the clip ends.
 */
#include "ui/screens/habitat_screen.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "engine/routines/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/picture.h"
#include "engine/ui/ui_animation.h"
#include "engine/ui/ui_particles.h"
#include "engine/ui/ui_rect.h"
#include "frame/managers/state_events.h"
#include "meta/habitats/habitat_manager.h"
#include "ui/panels/make_panel.h"
#include "ui/panels/screen_table.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/interface_clips.h"
#include "ui/screens/main_menu_ui.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

using engine::Node;
using engine::Vec2;
using widgets::kCentre;
using widgets::Place;
namespace palette = widgets::palette;

constexpr float kSceneSide = kHabitatSceneSide;
constexpr float kSceneScale = 1.08f;  // the habitat's square across the canvas's width
constexpr float kSceneCentre = 0.58f; // the square's centre, down the screen
constexpr Vec2 kCelebrationCard{960, 1100};
constexpr engine::Color kMarkOff{0.80f, 0.78f, 0.74f, 1};

// Shortest decimal form of an amount: 50, 2.5.
std::string AmountText(float amount) {
  // Two decimals are written and then trimmed: 2.5 goes from "2.50" to "2.5", and 50 from "50.00"
  // through "50." to "50". The point stops the loop over zeros, so the zero of 50 itself is kept.
  std::string text = fmt::format("{:.2f}", amount);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// The colour of a picture's top row (its sky) or bottom row (its ground), read at the left edge.
engine::Color EdgeColour(const engine::Picture& picture, bool top) {
  // The pixels are four bytes each, rows packed from the top down, so row * width * 4 is the first
  // pixel of a row. The picture must have at least one pixel. Its alpha is ignored and the colour
  // comes back opaque.
  const size_t row = top ? 0 : static_cast<size_t>(picture.height - 1);
  const uint8_t* p = picture.rgba.data() + row * static_cast<size_t>(picture.width) * 4;
  return {static_cast<float>(p[0]) / 255.0f, static_cast<float>(p[1]) / 255.0f, static_cast<float>(p[2]) / 255.0f, 1};
}

// How far down the picture its left edge turns to the ground's colour (0..1).
float GroundFrom(const engine::Picture& picture) {
  const uint8_t* bottom = picture.rgba.data() + static_cast<size_t>(picture.height - 1) * static_cast<size_t>(picture.width) * 4;
  for (int row = 0; row < picture.height; ++row) {
    const uint8_t* p = picture.rgba.data() + static_cast<size_t>(row) * static_cast<size_t>(picture.width) * 4;
    // Compares red, green and blue exactly, leaving out alpha, and takes the first match from the
    // top. If the ground's colour begins at row 220 of 1000, the result is 0.22. The bottom row
    // matches itself, so an edge of one single colour gives 0.
    if (std::equal(p, p + 3, bottom)) return static_cast<float>(row) / static_cast<float>(picture.height);
  }
  return 1;
}

// The look of one reward: a coin, or a booster's badge with its glyph.
Node* RewardIcon(engine::World& world, Node* parent, const HabitatReward& reward) {
  Node* icon = widgets::Box(world, parent, "Reward", {kCentre, {0, 0}, {200, 200}});
  if (reward.rewardType == RewardType::Coins) {
    widgets::CoinIcon(world, icon, "Coin", {kCentre, {0, -20}, {150, 150}});
  } else {
    const char32_t glyph = reward.rewardType == RewardType::Undo ? U'\u21C4' : reward.rewardType == RewardType::Shuffle ? U'\u21C5' : U'\u2605';
    const engine::Color face = reward.rewardType == RewardType::Undo ? palette::kOrange : reward.rewardType == RewardType::Shuffle ? palette::kPurple : palette::kRibbon;
    Node* badge = widgets::Box(world, icon, "Booster", {kCentre, {0, -20}, {150, 150}});
    widgets::Shape(badge, face, 40);
    widgets::Glyph(world, badge, "Glyph", glyph, reward.rewardType == RewardType::ExtraSpace ? palette::kGold : palette::kWhite, {kCentre, {0, 0}, {100, 100}});
  }
  Node* label = widgets::Box(world, icon, "Amount", {{0.5f, 1}, {0, 0}, {220, 70}, {0.5f, 1}});
  // Coins may show a fraction; boosters are counted in whole pieces, so 2.5 becomes "x2".
  const std::string text = reward.rewardType == RewardType::Coins ? AmountText(reward.rewardAmount) : "x" + AmountText(std::floor(reward.rewardAmount));
  widgets::Text(world, label, "Text", text, 56, palette::kInk);
  // The amount stays hidden until the icon has landed. OpenChest finds it as the icon's last
  // child, so nothing may be added to the icon after it.
  label->SetActive(false);
  return icon;
}

}  // namespace

// --- the progress panel ---

void HabitatNameProperties::OnEnabled() {
  // Events sent while the panel was off did not reach it, so it also reads the current state at
  // once.
  GetWorld().Service<StateEvents>().HabitatChanged.Subscribe(this, "progress", [this] { UpdateHabitatData(); });
  UpdateHabitatData();
}

void HabitatNameProperties::OnDisabled() { GetWorld().Service<StateEvents>().HabitatChanged.UnsubscribeAll(this); }

// Reads the state again: an update that ran with no manager, or before the labels were assigned,
// left the panel as it was.
void HabitatNameProperties::OnStarted() { UpdateHabitatData(); }

// Pulls the totals, the name and the number of affordable builds from the manager. Without a
// manager the panel keeps what it shows.
void HabitatNameProperties::UpdateHabitatData() {
  const auto* manager = GetWorld().Instance<HabitatManager>();
  if (!manager) return;
  const HabitatData* habitat = manager->ShownHabitat();
  UpdateUI(manager->TotalLevels(), manager->BuiltLevels(), habitat ? habitat->habitat.habitatName : "");
  const int affordable = manager->CheckAvailableHabitatItems();
  if (availableBuildsTxt) {
    availableBuildsTxt->SetText(std::to_string(affordable));
    // The text's parent is the round badge, so the whole badge goes when nothing can be afforded.
    availableBuildsTxt->GetNode().Parent()->SetActive(affordable > 0);
  }
}

void HabitatNameProperties::UpdateUI(int total, int built, const std::string& habitatName) {
  // A habitat without levels shows an empty bar instead of dividing by zero; 3 of 12 fills a
  // quarter.
  if (fillImage) fillImage->fillAmount = total > 0 ? static_cast<float>(built) / static_cast<float>(total) : 0;
  if (progressTxt) progressTxt->SetText(fmt::format("{}/{}", built, total));
  if (habitatNameTxt) habitatNameTxt->SetText(habitatName);
}

void HabitatNameProperties::OpenHabitat() {
  engine::World& world = GetWorld();
  auto& ui = world.Require<UiManager>();
  // While the menu's level button counts as pressed the tap is dropped, before any sound, so that
  // one press does not lead to two places.
  if (ui.mainMenuUI && ui.mainMenuUI->isLevelButtonPressed) return;
  ui.PlayButtonSound();
  world.Require<HabitatManager>().OpenHabitatPanel();
}

namespace {

// A panel's face: a house, the name over a bar with "built/total", and the badge.
HabitatNameProperties& BuildProgressPanel(engine::World& world, Node* node, engine::Vec2 size, bool button) {
  // The measures derive from the height, so one layout serves both sizes. At 760 by 150 the name
  // and bar start at x 150, past the house, and are 580 wide; at 640 by 140 they start at 140 and
  // are 470 wide. With `button` the face is a button that opens the screen, otherwise a plain
  // pill.
  auto& panel = node->AddComponent<HabitatNameProperties>();
  Node* face = node;
  if (button) {
    engine::Button& open = widgets::MakeButton(world, node, "Open", {kCentre, {0, 0}, size}, palette::kCard, "", 0, [&panel] { panel.OpenHabitat(); });
    panel.openButton = &open;
    face = &open.GetNode();
  } else {
    widgets::Shape(widgets::Fill(world, node, "Face"), {1, 1, 1, 0.92f}, size.y / 2);
  }
  widgets::Glyph(world, face, "House", U'\u2302', palette::kOrange, {{0, 0.5f}, {20, 0}, {size.y - 30, size.y - 30}, {0, 0.5f}}).raycastTarget = false;
  Node* name = widgets::Box(world, face, "Name", {{0, 0}, {size.y, 8}, {size.x - size.y - 30, size.y * 0.45f}, {0, 0}});
  panel.habitatNameTxt = &widgets::Text(world, name, "Text", "", size.y * 0.32f, palette::kInk, -1);
  Node* bar = widgets::Box(world, face, "Bar", {{0, 1}, {size.y, -14}, {size.x - size.y - 30, size.y * 0.36f}, {0, 1}});
  widgets::Shape(bar, {0.84f, 0.80f, 0.72f, 1}, size.y * 0.18f);
  engine::Image& fill = widgets::Shape(widgets::Fill(world, bar, "Fill"), palette::kGreen, size.y * 0.18f);
  fill.fillAmount = 0;
  panel.fillImage = &fill;
  panel.progressTxt = &widgets::Text(world, bar, "Progress", "0/0", size.y * 0.28f, palette::kWhite);
  // Hung on the panel's node rather than its face, centred near the top right corner so that it
  // sticks out. It stays off until UpdateHabitatData finds something affordable.
  Node* badge = widgets::Box(world, node, "Badge", {{1, 0}, {-6, 6}, {70, 70}, {0.5f, 0.5f}});
  widgets::Shape(badge, palette::kRed, 35);
  panel.availableBuildsTxt = &widgets::Text(world, badge, "Count", "0", 40, palette::kWhite);
  badge->SetActive(false);
  return panel;
}

}  // namespace

// --- the screen ---

void HabitatScreen::Build(const ScreenContext& context) {
  engine::World& world = context.world;
  HabitatScreen& screen = MakePanel<HabitatScreen>(world, context.layer, "Habitat");
  context.ui.Register(ScreenId::Habitat, screen);
  Node* view = screen.popupView;
  // The screen slides down into view and back up out of it.
  screen.slide = &widgets::Animated(&screen.GetNode(), {clips::MoveDown(), clips::MoveUp([&screen] { screen.Hide(); })});
  // The background fills the whole screen, notch and all.
  screen.screenBg = widgets::Fill(world, screen.bg->Parent(), "ScreenBg");
  // Moves the background forward in the list of children so that it is painted behind the view
  // instead of over it.
  screen.screenBg->SetSiblingIndex(1);
  screen.screenBg->SetActive(false);
  screen.scene = widgets::Box(world, screen.screenBg, "Scene", {{0.5f, kSceneCentre}, {0, 0}, {kSceneSide, kSceneSide}});
  screen.scene->SetLocalScale({kSceneScale, kSceneScale, 1});
  // A second square with the same anchor, size and scale as the scene, so an item's left and top
  // mean the same spot in both. Change the two together, or the buttons drift away from their
  // items.
  screen.buttonsParent = widgets::Box(world, view, "Buttons", {{0.5f, kSceneCentre}, {0, 0}, {kSceneSide, kSceneSide}});
  screen.buttonsParent->SetLocalScale({kSceneScale, kSceneScale, 1});

  // The progress panel under the top bar.
  Node* header = widgets::Box(world, view, "Progress", {{0.5f, 0}, {0, 300}, {760, 150}, {0.5f, 0}});
  header->GetComponent<engine::UiRect>()->insideSafeArea = true;
  screen.progress = &BuildProgressPanel(world, header, {760, 150}, false);

  screen.exitButton = &widgets::MakeButton(world, view, "Back", {{0.5f, 1}, {0, -60}, {420, 150}, {0.5f, 1}}, palette::kRibbon, "Back", 64,
                                           [&world] {
                                             world.Require<UiManager>().PlayButtonSound();
                                             // Goes through the manager rather than calling
                                             // CloseView here.
                                             world.Require<HabitatManager>().CloseHabitatPanel();
                                           });

  // The celebration, over everything on the screen.
  Node* celebration = widgets::Fill(world, view, "Celebration");
  // Its children are painted in the order they are made: sparkles, then the dark curtain over
  // them, then the card on top.
  screen.celebration = celebration;
  screen.sparkles = widgets::Fill(world, celebration, "Sparkles");
  for (auto [x, y] : {std::pair{0.2f, 0.35f}, {0.8f, 0.40f}, {0.5f, 0.55f}, {0.3f, 0.70f}, {0.7f, 0.75f}, {0.5f, 0.30f}}) {
    Node* spot = widgets::Box(world, screen.sparkles, "Sparkle", {{x, y}, {0, 0}, {260, 260}});
    spot->AddComponent<engine::UiParticles>(engine::Color{1, 0.9f, 0.4f, 1});
  }
  Node* dim = widgets::Fill(world, celebration, "Backdrop");
  screen.transparentBg = &widgets::Shape(dim, {0.02f, 0.03f, 0.08f, 0.85f}, 0, true);
  // Empty at first and filled from the bottom edge: StepTwo raises it like a curtain by animating
  // fillAmount.
  screen.transparentBg->fillAmount = 0;
  screen.transparentBg->fillOrigin = engine::FillOrigin::Bottom;
  Node* card = widgets::Box(world, celebration, "Card", {kCentre, {0, 40}, kCelebrationCard});
  screen.title = widgets::Box(world, card, "Title", {{0.5f, 0}, {0, 20}, {860, 150}, {0.5f, 0}});
  widgets::Shape(screen.title, palette::kGreen, 40);
  widgets::Text(world, screen.title, "Text", "Habitat Complete!", 80, palette::kWhite);
  screen.chest = widgets::Box(world, card, "Chest", {kCentre, {0, -80}, {340, 280}});
  widgets::Shape(widgets::Box(world, screen.chest, "Body", {{0.5f, 1}, {0, 0}, {340, 180}, {0.5f, 1}}), {0.62f, 0.38f, 0.18f, 1}, 24);
  widgets::Shape(widgets::Box(world, screen.chest, "Lid", {{0.5f, 0}, {0, 20}, {360, 110}, {0.5f, 0}}), {0.72f, 0.45f, 0.22f, 1}, 40);
  widgets::Shape(widgets::Box(world, screen.chest, "Band", {kCentre, {0, 0}, {360, 34}}), palette::kGold, 10);
  widgets::Shape(widgets::Box(world, screen.chest, "Lock", {kCentre, {0, 10}, {70, 80}}), palette::kGoldDark, 14);
  // A box of no size at the card's centre, so the offsets from RewardPlaces count from that
  // centre.
  screen.rewardsParent = widgets::Box(world, card, "Rewards", {kCentre, {0, 0}, {0, 0}});
  screen.tapToContinueBtn = &widgets::MakeButton(world, card, "Continue", {{0.5f, 1}, {0, -20}, {620, 160}, {0.5f, 1}}, palette::kGreen,
                                                 "Tap to Continue", 64, [&world] { world.Require<HabitatManager>().TapToContinueComplete(); });
  celebration->SetActive(false);

  // The menu's own progress panel, above its play button: it opens this screen.
  if (MainMenuUI* menu = context.ui.mainMenuUI; menu && menu->bottomUi) {
    // Above the play button and its hard-level tag.
    Node* entry = widgets::Box(world, &menu->bottomUi->GetNode(), "Habitat", {{0.5f, 1}, {0, -495}, {640, 140}, {0.5f, 1}});
    // Made only if the main menu and its lower part exist by now, so the menu has to be built
    // before this screen.
    screen.menuEntry = &BuildProgressPanel(world, entry, {640, 140}, true);
  }
}

HabitatManager& HabitatScreen::Manager() const { return GetWorld().Require<HabitatManager>(); }

// Changes are ignored while the view is hidden, since OpenView draws everything afresh anyway.
void HabitatScreen::OnEnabled() {
  auto& events = GetWorld().Service<StateEvents>();
  events.HabitatChanged.Subscribe(this, "screen", [this] {
    if (popupView->ActiveSelf()) Refresh();
  });
  events.HabitatCelebration.Subscribe(this, "screen", [this] { StartCelebration(); });
}

// Takes back both subscriptions, so a screen that is switched off is not called by later events.
void HabitatScreen::OnDisabled() {
  auto& events = GetWorld().Service<StateEvents>();
  events.HabitatChanged.UnsubscribeAll(this);
  events.HabitatCelebration.UnsubscribeAll(this);
}

// Draws before the slide starts, so the screen comes into view already filled. The plain backdrop
// is switched off after the base class has opened the panel, so that the base call cannot leave it
// showing.
void HabitatScreen::OpenView() {
  BasePanel::OpenView();
  bg->SetActive(false);  // the habitat covers the screen itself
  screenBg->SetActive(true);
  exitButton->interactable = true;  // it may be back before it had slid all the way out
  // No habitat drawn yet, which makes Refresh rebuild the background on each opening.
  drawnHabitat_ = -1;
  Refresh();
  slide->Play("MoveDown");
}

void HabitatScreen::CloseView() {
  // Drops the delays this screen has started, such as the wait before StepTwo, so they do not go
  // off after it has closed.
  GetWorld().Routines().CancelOwner(this);
  ResetData();
  // Nothing on it can be pressed while it slides away.
  for (const BuildButton& b : _generatedbuttons) b.btn->interactable = false;
  exitButton->interactable = false;
  // The end of the MoveUp clip calls Hide, so the view remains active while it moves. If the view
  // is already off there is nothing to slide, and Hide is called directly.
  if (popupView->ActiveSelf())
    slide->Play("MoveUp");
  else
    Hide();
}

// The second half of closing. It calls the base class's CloseView, because this class's own would
// start the slide again.
void HabitatScreen::Hide() {
  BasePanel::CloseView();
  screenBg->SetActive(false);
  exitButton->interactable = true;
}

// Null when the item has no button at the moment, because it is not on offer or a celebration is
// on. The pointer holds only until the next Refresh, which replaces the buttons.
engine::Button* HabitatScreen::ButtonFor(int itemID) const {
  for (const BuildButton& b : _generatedbuttons)
    if (b.itemID == itemID) return b.btn;
  return nullptr;
}

// Brings the screen in line with the manager: background if needed, then items, then the build
// buttons of those on offer. It can run as often as wanted, since it removes what it made before;
// only the clip of a just built item depends on how it was called, through justBuilt_.
void HabitatScreen::Refresh() {
  engine::World& world = GetWorld();
  HabitatManager& manager = Manager();
  // While a finished habitat celebrates, it stays on show.
  const HabitatData* habitat = manager.CelebratedHabitat() ? manager.CelebratedHabitat() : manager.CarCollectionData();
  if (!habitat) return;
  auto& pictures = world.Service<engine::PictureLibrary>();
  const int habitatID = habitat->habitat.habitatID;
  // The background is redrawn only when the habitat changes.
  if (drawnHabitat_ != habitatID) {
    drawnHabitat_ = habitatID;
    // Runs from the last child to the first so that a removal cannot shift those still to come.
    // The test i-- > 0 ends the unsigned count without wrapping below zero.
    for (size_t i = scene->ChildCount(); i-- > 0;) scene->Child(i)->Destroy();
    const engine::Picture* back = pictures.Get(HabitatPicturePath(HabitatBackgroundName(habitatID)));
    // Above and below the square the screen goes on with the picture's own sky and ground,
    // painted only where the picture is not, so no pixel is painted twice.
    // A screen wider than the square (a tablet) shows its sides too, sky down to the row where
    // the picture's edge turns to ground.
    constexpr float kBeyond = 4000;
    // Without a picture the surroundings take the card colour and split at half height.
    const engine::Color skyColour = back ? EdgeColour(*back, true) : palette::kCard;
    const engine::Color groundColour = back ? EdgeColour(*back, false) : palette::kCard;
    const float horizon = back ? GroundFrom(*back) : 0.5f;
    auto paint = [&](const char* name, Vec2 anchor, Vec2 size, Vec2 pivot, engine::Color colour) {
      widgets::Shape(widgets::Box(world, scene, name, {anchor, {0, 0}, size, pivot}), colour, 0);
    };
    // y runs downwards, so a block pinned to the top edge by its own bottom lies wholly above the
    // square; the ground block is the mirror image below it.
    paint("Sky", {0.5f, 0}, {kBeyond, kBeyond}, {0.5f, 1}, skyColour);
    paint("Ground", {0.5f, 1}, {kBeyond, kBeyond}, {0.5f, 0}, groundColour);
    // The pivot is the opposite side: at 0 the block ends at the left edge and reaches outwards,
    // at 1 it starts at the right edge. With a horizon of 0.22, sky takes 22 percent of the height
    // and ground the remaining 78.
    for (float side : {0.0f, 1.0f}) {
      paint("SideSky", {side, 0}, {kBeyond, kSceneSide * horizon}, {1 - side, 0}, skyColour);
      paint("SideGround", {side, horizon}, {kBeyond, kSceneSide * (1 - horizon)}, {1 - side, 0}, groundColour);
    }
    widgets::Fill(world, scene, "Background")->AddComponent<engine::PictureImage>(back);
  }
  for (size_t i = scene->ChildCount(); i-- > 0;)
    if (Node* child = scene->Child(i); child->Name() == "Items") child->Destroy();
  for (size_t i = buttonsParent->ChildCount(); i-- > 0;) buttonsParent->Child(i)->Destroy();
  // The entries point into the buttons just removed, so the list must go with them.
  _generatedbuttons.clear();
  // Added after the background so that the items lie over it.
  Node* items = widgets::Fill(world, scene, "Items");
  const auto& offer = manager.CurrentActiveItems();
  for (const Item& item : habitat->items) {
    // An item's place is stored as distances from the four sides of the square: left 100 and right
    // 300 leave a width of kSceneSide - 400.
    const Vec2 size{kSceneSide - item.left - item.right, kSceneSide - item.top - item.bottom};
    const Place place{{0, 0}, {item.left, item.top}, size, {0, 0}};
    const int level = std::min(manager.ItemLevel(item), item.maxLevel);
    Node* spot = widgets::Box(world, items, "Item" + std::to_string(item.itemID), place);
    // Level 0 is the plot; a level with no picture of its own shows none.
    const engine::Picture* picture =
        level <= static_cast<int>(item.itemFile.size()) ? pictures.Get(HabitatPicturePath(HabitatItemPictureName(habitatID, item.itemID, level))) : nullptr;
    if (picture) spot->AddComponent<engine::PictureImage>(picture);
    if (!picture && level > 0 && item.itemID == justBuilt_) world.GetLog().Error("Sprite or itemImage not assigned!");
    if (picture && level > 0 && item.itemID == justBuilt_) {
      // The new level plays its clip about the centre of what can be seen of it.
      auto* rect = spot->GetComponent<engine::UiRect>();
      // Growing and turning happen about the pivot, so it moves to the centre of the visible part.
      // The position has to move with it: for left 100, top 200, size 300 by 400 and pivot (0.5,
      // 0.75) it becomes (250, 500), and the picture still covers the same rectangle.
      rect->pivot = engine::VisibleCentrePivot(*picture);
      rect->anchoredPosition = Vec2{item.left, item.top} + rect->pivot * size;
      const auto& clipNames = item.itemAnimationFile;
      // Clip names are listed per level, the first for level 1. When the list is shorter than the
      // level, its first name is used: two names at level 3 give the first. An empty list gives
      // "PopUp".
      const std::string clip = static_cast<int>(clipNames.size()) >= level ? clipNames[static_cast<size_t>(level - 1)]
                               : clipNames.empty()                        ? std::string("PopUp")
                                                                           : clipNames.front();
      engine::UiClip built = clips::ItemBuild(clip);
      // Copied before the clip is moved into the animation, because Play needs the name
      // afterwards.
      const std::string playing = built.name;
      widgets::Animated(spot, {std::move(built)}).Play(playing);
      Node* burst = widgets::Box(world, items, "Build", {{0, 0}, rect->anchoredPosition, size});
      burst->AddComponent<engine::UiParticles>(engine::Color{1, 0.95f, 0.5f, 1}).Play();
    }
    // Items that are not on offer are still drawn but get no button, and during a celebration none
    // do.
    if (std::find(offer.begin(), offer.end(), item.itemID) == offer.end() || manager.Celebrating()) continue;
    // Its build button, at the foot of its place, with the marks of the levels above the price.
    BuildButton entry;
    entry.itemID = item.itemID;
    const Vec2 foot{item.left + size.x / 2, item.top + size.y - 50};
    Node* holder = widgets::Box(world, buttonsParent, "Build" + std::to_string(item.itemID), {{0, 0}, foot, {170, 130}});
    // starCost[level] is the price of the next level: with costs 1 and 2, an item at level 1 costs
    // 2. A list shorter than the level repeats its last price. An item on offer needs at least one
    // entry.
    const int price = item.starCost[static_cast<size_t>(std::min(level, static_cast<int>(item.starCost.size()) - 1))];
    const int id = item.itemID;
    // Orange means more stars are needed, but the button can still be pressed; the manager decides
    // what such a press does. The item's id is captured by value, as the button outlives this
    // loop.
    entry.btn = &widgets::MakeButton(world, holder, "Button", {{0.5f, 1}, {0, 0}, {170, 96}, {0.5f, 1}},
                                     price <= manager.TotalStars() ? palette::kGreen : palette::kOrange, "", 0, [this, id] { OnItemClick(id); });
    Node* face = &entry.btn->GetNode();
    widgets::Glyph(world, face, "Star", U'\u2605', palette::kGold, {{0, 0.5f}, {12, 0}, {64, 64}, {0, 0.5f}}).raycastTarget = false;
    Node* priceBox = widgets::Box(world, face, "Price", {{1, 0.5f}, {-10, 0}, {90, 80}, {1, 0.5f}});
    entry.requiredStarts = &widgets::Text(world, priceBox, "Text", std::to_string(price), 56, palette::kWhite);
    // One mark per level with a bar between neighbours: three levels give five pieces, at x -68,
    // -34, 0, 34 and 68. At level 2 the first mark, the first bar and the second mark are lit, the
    // other two are not.
    const int marks = 2 * item.maxLevel - 1;
    const float step = 34;
    for (int m = 0; m < marks; ++m) {
      const bool bar = m % 2 == 1;
      const float x = (static_cast<float>(m) - static_cast<float>(marks - 1) / 2) * step;
      Node* mark = widgets::Box(world, holder, bar ? "Bar" : "Mark", {{0.5f, 0}, {x, 14}, bar ? Vec2{30, 10} : Vec2{30, 30}, {0.5f, 0.5f}});
      // Mark k is lit once level k/2 + 1 is built; a bar once the level after it is.
      const bool lit = level >= m / 2 + 1 + (bar ? 1 : 0);
      engine::Image& image = widgets::Shape(mark, lit ? palette::kGold : kMarkOff, 15);
      entry.fillImages.push_back(&image);
    }
    _generatedbuttons.push_back(entry);
  }
  // Used up by this drawing, so a later Refresh does not play the clip again.
  justBuilt_ = -1;
}

// justBuilt_ is set before the call because the redraw happens inside it and reads the value. If
// nothing was built it is taken back, or the next redraw would animate the wrong item. The redraw
// also replaces the button that was tapped, so the button is not touched afterwards.
void HabitatScreen::OnItemClick(int itemID) {
  justBuilt_ = itemID;
  if (Manager().ActivateCurrentItem(itemID) != BuildResult::Built) justBuilt_ = -1;
  // A built level has redrawn the screen through the manager's announcement.
}

// Gives offsets from the card's centre, y downwards, with the rows centred on 250. Two rewards
// stand at x -150 and 150. Five make two rows: four at -330, -110, 110 and 330 on y 135, and one
// at 0 on y 365. None gives an empty list.
std::vector<Vec2> HabitatScreen::RewardPlaces(int count) {
  std::vector<Vec2> places;
  if (count <= 0) return places;
  // Two rewards sit wide apart; otherwise rows of up to four, each row centred.
  const float spacing = count == 2 ? 300.0f : 220.0f;
  const int rows = (count + 3) / 4;
  for (int i = 0; i < count; ++i) {
    const int row = i / 4;
    const int inRow = std::min(4, count - row * 4);
    const float x = (static_cast<float>(i % 4) - static_cast<float>(inRow - 1) / 2) * spacing;
    const float y = 250 + (static_cast<float>(row) - static_cast<float>(rows - 1) / 2) * 230;
    places.push_back({x, y});
  }
  return places;
}

// First step of the chain, skipped when the view is not showing. Refresh removes the build
// buttons, everything left from an earlier round is hidden, and the sparkles play for 2 seconds
// before StepTwo.
void HabitatScreen::StartCelebration() {
  if (!popupView->ActiveSelf()) return;
  Refresh();
  // The parent is the box that holds the button, so the Back button disappears altogether until
  // ResetData brings it back.
  exitButton->GetNode().Parent()->SetActive(false);
  celebration->SetActive(true);
  transparentBg->GetNode().SetActive(false);
  chest->SetActive(false);
  title->SetActive(false);
  tapToContinueBtn->GetNode().Parent()->SetActive(false);
  tapToContinueBtn->interactable = false;
  std::vector<engine::UiParticles*> sparks;
  sparkles->GetComponentsInChildren(sparks);
  sparkles->SetActive(true);
  for (auto* spark : sparks) spark->Play();
  GetWorld().Routines().Delay(this, 2.0f, [this] { StepTwo(); });
}

// Second step: the curtain rises over half a second, and its completion opens the chest.
void HabitatScreen::StepTwo() {
  engine::World& world = GetWorld();
  sparkles->SetActive(false);
  transparentBg->fillAmount = 0;
  transparentBg->GetNode().SetActive(true);
  engine::Image* dim = transparentBg;
  world.Tweens().Value(0, 1, 0.5f, [dim](float t) { dim->fillAmount = t; }).SetOwner(this).OnComplete([this] { OpenChest(); });
}

void HabitatScreen::OpenChest() {
  engine::World& world = GetWorld();
  title->SetActive(true);
  chest->SetActive(true);
  // Starts small, and the OutBack easing carries it slightly past full size before it settles.
  chest->SetLocalScale({0.3f, 0.3f, 1});
  world.Tweens().Scale(chest, {1, 1, 1}, 0.4f).SetEase(engine::Ease::OutBack).SetOwner(this);
  const HabitatData* habitat = Manager().CelebratedHabitat();
  if (!habitat) return;
  const auto& rewards = habitat->habitat.habitatRewards;
  const std::vector<Vec2> places = RewardPlaces(static_cast<int>(rewards.size()));
  for (size_t i = 0; i < rewards.size(); ++i) {
    Node* icon = RewardIcon(world, rewardsParent, rewards[i]);
    auto* rect = icon->GetComponent<engine::UiRect>();
    // The same offset as the chest's centre, so the icons seem to come out of it.
    rect->anchoredPosition = {0, -80};
    icon->SetLocalScale({0.2f, 0.2f, 1});
    // Kept as a copy, since the tween still needs it after `places` has gone.
    const Vec2 to = places[i];
    // The first icon leaves at 0.5 s, after the 0.4 s growth of the chest, and each further one
    // 0.15 s later.
    const float delay = 0.5f + 0.15f * static_cast<float>(i);
    world.Tweens().Scale(icon, {1, 1, 1}, 0.25f).SetDelay(delay).SetOwner(this);
    world.Tweens()
        .Value(0, 1, 0.25f, [rect, to](float t) { rect->anchoredPosition = Vec2{0, -80} + (to - Vec2{0, -80}) * t; })
        .SetDelay(delay)
        .SetOwner(this)
        .OnComplete([icon] { icon->Child(icon->ChildCount() - 1)->SetActive(true); });
  }
  // The last icon lands 0.3 s before this. With three rewards it leaves at 0.8 s and lands at 1.05
  // s, and the continue button appears at 1.35 s.
  const float done = 0.5f + 0.15f * static_cast<float>(rewards.size()) + 0.4f;
  world.Routines().Delay(this, done, [this] {
    tapToContinueBtn->GetNode().Parent()->SetActive(true);
    tapToContinueBtn->interactable = true;
  });
}

// Undoes what the celebration changed: hides it, removes the reward icons so that the next one
// starts with none, and shows the Back button again.
void HabitatScreen::ResetData() {
  celebration->SetActive(false);
  for (size_t i = rewardsParent->ChildCount(); i-- > 0;) rewardsParent->Child(i)->Destroy();
  exitButton->GetNode().Parent()->SetActive(true);
}

// --- out of stars ---

void OutOfStars::Build(const ScreenContext& context) {
  engine::World& world = context.world;
  OutOfStars& panel = MakePanel<OutOfStars>(world, context.layer, "OutOfStars");
  context.ui.Register(ScreenId::OutOfStars, panel);
  Node* card = widgets::Card(world, panel.popupView, "Card", {820, 760}, "Out of Stars", palette::kOrange);
  // Set to play on enabling, so the card pops up each time the panel is shown.
  widgets::Animated(card, {clips::PanelPop()}).playOnEnable = "PanelPop";
  widgets::Glyph(world, card, "Star", U'\u2605', palette::kGold, {{0.5f, 0}, {0, 250}, {220, 220}});
  widgets::Note(world, card, "Win levels to earn stars!", 400);
  // The manager handles this press, whereas the close button below only plays its sound and hides
  // the panel through UiManager.
  panel.playButton = &widgets::MakeButton(world, card, "Play", {{0.5f, 1}, {0, -60}, {520, 160}, {0.5f, 1}}, palette::kGreen, "Play", 70,
                                          [&world] { world.Require<HabitatManager>().PlayInMoreStarPanel(); });
  panel.closeButton = &widgets::CloseButton(world, card, [&world] {
    world.Require<UiManager>().PlayButtonSound();
    world.Require<UiManager>().ShowScreen(ScreenId::OutOfStars, false);
  });
}

}  // namespace carpool
