/*
 * Builds and drives the daily gift: an entry on the main menu, a rules card and a game of eggs
 * hiding rewards. The state lives in DailyReward; its `changed` event runs Refresh, which shows or
 * hides the parts to match and opens or closes the popup. A tap goes the other way, through
 * EggPressed or ClaimReward into the game or DailyReward. game_ marks the game now drawn, so a
 * different one clears the board first. Tweens and delays are owned by the screen, which lets
 * ResetGame stop them together.
 */
#include "ui/screens/daily_reward_screen.h"

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "engine/routines/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "meta/daily_reward/daily_reward.h"
#include "services/sound/sound.h"
#include "ui/panels/screen_table.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/event_pictures.h"
#include "ui/screens/main_menu_ui.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

using engine::Node;
using widgets::Place;
namespace palette = widgets::palette;

const Place kEntry{{0, 0.53f}, {40, 0}, {210, 210}, {0, 0.5f}};
constexpr int kColumns = 4;
constexpr float kEggCell = 190;
constexpr float kRevealOffset = -10;  // a reward shows a little above where its egg stood
constexpr float kMergeDelay = 0.75f;
constexpr float kMergeSeconds = 0.75f;
constexpr float kClaimAfter = 0.5f;

// A wrapped present: the box, its lid and a ribbon both ways.
void DrawnGift(engine::World& world, Node* parent, const Place& place, engine::Color box) {
  // Sizes are shares of the place, measured from its bottom or top edge. The upright ribbon is
  // 0.72 of the height from the bottom, so its top meets the lid's at 0.28 from the top. The parts
  // take no raycasts, which leaves taps to the button that the gift may be drawn on.
  Node* root = widgets::Box(world, parent, "Gift", place);
  const float w = place.size.x, h = place.size.y;
  widgets::Shape(widgets::Box(world, root, "Box", {{0.5f, 1}, {0, 0}, {w * 0.8f, h * 0.6f}, {0.5f, 1}}), box, w * 0.08f).raycastTarget = false;
  widgets::Shape(widgets::Box(world, root, "Lid", {{0.5f, 0}, {0, h * 0.28f}, {w * 0.92f, h * 0.18f}, {0.5f, 0}}), widgets::Darker(box, 0.12f), w * 0.06f).raycastTarget = false;
  widgets::Shape(widgets::Box(world, root, "RibbonUp", {{0.5f, 1}, {0, 0}, {w * 0.16f, h * 0.72f}, {0.5f, 1}}), palette::kRed, 0).raycastTarget = false;
  widgets::Glyph(world, root, "Bow", U'\u2665', palette::kRed, {{0.5f, 0}, {0, h * 0.06f}, {w * 0.4f, h * 0.3f}, {0.5f, 0}}).raycastTarget = false;
}

Node* KindIcon(engine::World& world, Node* parent, const std::string& name, const Place& place, RewardType kind) {
  // The cast goes by number, so RewardType and DGRewardType must give the same kind the same
  // value; reordering one of them alone would show wrong icons.
  return pictures::RewardIcon(world, parent, name, place, static_cast<DGRewardType>(static_cast<int>(kind)), palette::kGreen);
}

}  // namespace

// The main menu must be registered before this runs, because the entry is hung on its popupView.
// Everything that depends on state is built hidden, and the first Refresh decides what shows.
void DailyRewardScreen::Build(const ScreenContext& context) {
  engine::World& world = context.world;
  Node* root = widgets::Fill(world, context.layer, "DailyReward");
  auto& screen = root->AddComponent<DailyRewardScreen>();
  context.ui.Register(ScreenId::DailyReward, screen);

  // The menu's entry.
  Node* menuView = context.ui.Find<MainMenuUI>().popupView;
  Node* entry = widgets::Box(world, menuView, "DailyRewardEntry", kEntry);
  Node* locked = widgets::Fill(world, entry, "Locked");
  widgets::Shape(locked, {0.55f, 0.57f, 0.62f, 0.92f}, 50);
  DrawnGift(world, locked, {{0.5f, 0.5f}, {0, -26}, {120, 110}}, {0.80f, 0.80f, 0.82f, 1});
  Node* lockText = widgets::Box(world, locked, "Text", {{0.5f, 1}, {0, -14}, {200, 56}, {0.5f, 1}});
  screen.dailyUnlockText = &widgets::Text(world, lockText, "Text", "Unlock  Level 7", 26, palette::kWhite);
  screen.dailyRewardLockState = locked;
  // DailyReward is looked up at the tap, not captured here, so the button can be built before it
  // exists and does nothing while it is absent.
  screen.dailyRewardUnlockState = &widgets::MakeButton(world, entry, "Claim", {{0.5f, 0.5f}, {0, 0}, {210, 210}}, palette::kGold, "", 0,
                                                       [&world] { if (auto* r = DailyReward::Instance(world)) r->OpenDailyRewardPanel(); });
  Node* claimFace = &screen.dailyRewardUnlockState->GetNode();
  DrawnGift(world, claimFace, {{0.5f, 0.5f}, {0, -26}, {130, 120}}, palette::kPurple);
  Node* freeText = widgets::Box(world, claimFace, "Text", {{0.5f, 1}, {0, -14}, {200, 56}, {0.5f, 1}});
  widgets::Text(world, freeText, "Text", "Free Gift", 38, palette::kWhite);
  // MakeButton puts the button inside a holder node, and it is the holder that is switched on and
  // off, here and wherever else a button of this screen is shown or hidden.
  screen.dailyRewardUnlockState->GetNode().Parent()->SetActive(false);
  locked->SetActive(false);
  Node* hand = widgets::Box(world, entry, "Hand", {{0.5f, 1}, {40, 70}, {140, 140}});
  widgets::Glyph(world, hand, "Hand", U'\u261D', palette::kWhite, {{0.5f, 0.5f}, {0, 0}, {140, 140}}).raycastTarget = false;
  screen.hand = hand;
  hand->SetActive(false);

  Node* view = widgets::Fill(world, root, "View");
  screen.popupView = view;
  widgets::Dimmer(world, view, "Dim");

  // The rules.
  Node* info = widgets::Fill(world, view, "Info");
  Node* rules = widgets::Card(world, info, "Card", {860, 860}, "Daily Reward", palette::kGold);
  widgets::Note(world, rules, "A free gift every day!", 170);
  widgets::Note(world, rules, "Tap the eggs to crack them open.", 260);
  widgets::Note(world, rules, "Find three of a kind", 320);
  widgets::Note(world, rules, "and that reward is yours.", 380);
  screen.infoContinueButton = &widgets::MakeButton(world, rules, "Continue", {{0.5f, 1}, {0, -80}, {460, 130}, {0.5f, 1}}, palette::kGreen,
                                                   "Let's go!", 56, [&world] { if (auto* r = DailyReward::Instance(world)) r->InfoTapToContinue(); });
  screen.infoPanel = info;
  info->SetActive(false);

  // The egg game.
  Node* game = widgets::Fill(world, view, "MiniGame");
  Node* card = widgets::Card(world, game, "Card", {900, 1100}, "Daily Reward", palette::kGold);
  widgets::Note(world, card, "Find three of a kind!", 160);
  Node* grid = widgets::Box(world, card, "Eggs", {{0.5f, 0}, {0, 240}, {kEggCell * kColumns, kEggCell * 3}, {0.5f, 0}});
  for (int i = 0; i < MiniGameEggs::kEggCount; ++i) {
    // Cells fill row by row and the position is the cell's centre. Egg 5 is in column 1 of row 1,
    // so x and y are both 190 + 95 = 285. The grid box is three rows high, enough for 12 eggs.
    const float x = kEggCell * static_cast<float>(i % kColumns) + kEggCell / 2;
    const float y = kEggCell * static_cast<float>(i / kColumns) + kEggCell / 2;
    // A clear face that takes the tap, with the egg drawn on it.
    Node* holder = widgets::Box(world, grid, "Egg", {{0, 0}, {x, y}, {150, 170}});
    auto& egg = widgets::Fill(world, holder, "Face")->AddComponent<engine::Button>(engine::Color{1, 1, 1, 0});
    egg.onClick = [&screen, i] { screen.EggPressed(i); };
    pictures::DrawnEgg(world, &egg.GetNode(), "Picture", {{0.5f, 0.5f}, {0, 0}, {150, 170}},
                       i % 3 == 0 ? engine::Color{0.99f, 0.93f, 0.80f, 1} : i % 3 == 1 ? engine::Color{0.85f, 0.93f, 1.0f, 1} : engine::Color{0.93f, 0.88f, 1.0f, 1});
    screen.eggs.push_back(&egg);
  }
  // This layer fills the grid, so an egg's anchored position means the same spot here, and
  // EggPressed can reuse it for the reward. Being added after the eggs, it also draws over them.
  screen.rewardsParent = widgets::Fill(world, grid, "Rewards");
  screen.blackBg = widgets::Fill(world, game, "BlackBg");
  widgets::Shape(screen.blackBg, palette::kDim, 0, true);
  screen.blackBg->SetActive(false);
  screen.rewardsMergeTarget = widgets::Box(world, game, "MergeTarget", {{0.5f, 0.5f}, {0, -80}, {10, 10}});
  screen.tapToClaimButton = &widgets::MakeButton(world, game, "Claim", {{0.5f, 0.5f}, {0, 330}, {520, 150}}, palette::kGreen, "Tap to Claim",
                                                 58, [&screen] { screen.ClaimReward(); });
  screen.tapToClaimButton->GetNode().Parent()->SetActive(false);
  Node* claimLabel = widgets::Box(world, game, "ClaimText", {{0.5f, 0.5f}, {0, 170}, {800, 90}});
  screen.claimText = &widgets::Text(world, claimLabel, "Text", "", 60, palette::kWhite);
  claimLabel->SetActive(false);
  screen.miniGamePanel = game;
  game->SetActive(false);
  view->SetActive(false);
}

// May be null, so callers check it before use.
DailyReward* DailyRewardScreen::Reward() const { return DailyReward::Instance(GetWorld()); }

void DailyRewardScreen::OnStarted() {
  // The guide may have to wait until the granted coins have flown. The callback captures the world
  // and not this screen, so it does not depend on the screen's lifetime.
  GetWorld().Require<UiManager>().onCoinsRewardComplete.push_back([&world = GetWorld()] {
    if (auto* reward = DailyReward::Instance(world); reward && reward->GuideWaitsForCoins()) reward->ShowGuide();
  });
  OnEnabled();  // the rules may have woken after this screen did
  Refresh();
}

void DailyRewardScreen::OnEnabled() {
  if (DailyReward* reward = Reward()) {
    // OnStarted calls this a second time, so the old subscription is dropped first; otherwise one
    // change could refresh the screen twice.
    reward->changed.UnsubscribeAll(this);
    reward->changed.Subscribe(this, "screen", [this] { Refresh(); });
  }
}

void DailyRewardScreen::OnDisabled() {
  if (DailyReward* reward = Reward()) reward->changed.UnsubscribeAll(this);
}

// These five queries read the node tree instead of separate flags. A node counts as active in the
// hierarchy when its ancestors are too, so GameShown is false while the popup's view is closed,
// even if the game panel itself is switched on.
bool DailyRewardScreen::EntryLocked() const { return dailyRewardLockState->ActiveInHierarchy(); }
bool DailyRewardScreen::EntryClaimable() const { return dailyRewardUnlockState->GetNode().ActiveInHierarchy(); }
bool DailyRewardScreen::GameShown() const { return miniGamePanel->ActiveInHierarchy(); }
bool DailyRewardScreen::RulesShown() const { return infoPanel->ActiveInHierarchy(); }
bool DailyRewardScreen::ClaimShown() const { return tapToClaimButton->GetNode().ActiveInHierarchy(); }

// Can be run at any time and repeatedly: it derives what is shown from DailyReward's present state
// and leaves a game already on the board as it is.
void DailyRewardScreen::Refresh() {
  DailyReward* reward = Reward();
  if (!reward) return;
  const DailyReward::Entry entry = reward->EntryState();
  dailyUnlockText->SetText(fmt::format("Unlock  Level {}", reward->unlockLevel));
  dailyRewardLockState->SetActive(entry == DailyReward::Entry::Locked);
  // The guide state shows the claim button as well, with the hand pointing at it.
  dailyRewardUnlockState->GetNode().Parent()->SetActive(entry == DailyReward::Entry::Claimable || entry == DailyReward::Entry::Guide);
  hand->SetActive(entry == DailyReward::Entry::Guide);
  MiniGameEggs* game = reward->Game();
  const bool open = reward->RulesShown() || game;
  UiManager& ui = GetWorld().Require<UiManager>();
  // Checking the view first keeps a further change from opening the popup again while it is up.
  if (open && !popupView->ActiveSelf()) ui.OpenPopup(this);
  infoPanel->SetActive(reward->RulesShown());
  // A different pointer means a new game or none at all. Both clear the board, and only a new game
  // is then set up; with the same pointer, the eggs already cracked stay cracked.
  if (game != game_) {
    ResetGame();
    if (game) StartGame(*game);
  }
  miniGamePanel->SetActive(game && !reward->RulesShown());
  // The popup closes itself only while it is the current panel, so a panel opened over it is not
  // closed in its place.
  if (!open && popupView->ActiveSelf() && ui.GetCurrentPanel() == this) ui.ClosePopup();
}

void DailyRewardScreen::StartGame(MiniGameEggs& game) {
  game_ = &game;
  // One slot for each egg, null until that egg is cracked; MiniGameIsComplete finds the winning
  // icons by egg index.
  shownRewards_.assign(eggs.size(), nullptr);
  for (engine::Button* egg : eggs) egg->GetNode().Parent()->SetActive(true);
}

// Every revealed reward goes and the eggs are whole again: each opening is a new game.
void DailyRewardScreen::ResetGame() {
  // Tweens and delays stop before the nodes go, because their callbacks hold pointers to the icons
  // destroyed below.
  GetWorld().Tweens().KillOwner(this);
  GetWorld().Routines().CancelOwner(this);
  // Counting down keeps the remaining indices valid if a destroyed child leaves the list at once.
  for (size_t i = rewardsParent->ChildCount(); i-- > 0;) rewardsParent->Child(i)->Destroy();
  for (size_t i = rewardsMergeTarget->ChildCount(); i-- > 0;) rewardsMergeTarget->Child(i)->Destroy();
  // A pulse stopped halfway would leave the target enlarged, and the next game's icons would
  // inherit that scale.
  rewardsMergeTarget->SetLocalScale({1, 1, 1});
  shownRewards_.clear();
  blackBg->SetActive(false);
  tapToClaimButton->GetNode().Parent()->SetActive(false);
  claimText->GetNode().Parent()->SetActive(false);
  game_ = nullptr;
}

void DailyRewardScreen::EggPressed(int egg) {
  DailyReward* reward = Reward();
  MiniGameEggs* game = reward ? reward->Game() : nullptr;
  // The tap reaches the game only if it is the one drawn here, as shownRewards_ is sized for that
  // one. A false answer from EggIsPressed leaves the egg whole.
  if (!game || game != game_ || !game->EggIsPressed(egg)) return;
  engine::World& world = GetWorld();
  // The egg hatches and is gone; its reward shows where it stood.
  Node* eggNode = eggs[static_cast<size_t>(egg)]->GetNode().Parent();
  eggNode->SetActive(false);
  const engine::Vec2 at = eggNode->GetComponent<engine::UiRect>()->anchoredPosition;
  // The egg at (285, 285) leaves its reward at (285, 275).
  Node* shown = KindIcon(world, rewardsParent, RewardName(*game->Hidden(egg)), {{0, 0}, {at.x, at.y + kRevealOffset}, {120, 120}},
                         *game->Hidden(egg));
  shown->SetLocalScale({0.2f, 0.2f, 1});
  world.Tweens().Scale(shown, {1, 1, 1}, 0.25f).SetEase(engine::Ease::OutBack).SetOwner(this);
  shownRewards_[static_cast<size_t>(egg)] = shown;
  world.Service<Sound>().Play(SoundName::DragonPop);
  // The wait of 0.75 s lets the last reward finish its 0.25 s pop before the merge. ResetGame
  // cancels it along with the rest.
  if (game->IsComplete()) world.Routines().Delay(this, kMergeDelay, [this] { MiniGameIsComplete(); });
}

// The three meet in the middle, twice their size, the spot pulses and the claim comes up.
void DailyRewardScreen::MiniGameIsComplete() {
  // Counted from the winning tap, the merge starts at 0.75 s, the claim shows at 1.25 s, the icons
  // meet and the background darkens at 1.5 s, and the pulse is over at 2 s.
  if (!game_ || !game_->IsComplete()) return;
  engine::World& world = GetWorld();
  auto& tweens = world.Tweens();
  Node* target = rewardsMergeTarget;
  for (const int egg : game_->WinningEggs()) {
    Node* shown = shownRewards_[static_cast<size_t>(egg)];
    if (!shown) continue;
    shown->SetParent(target, true);
    auto* rect = shown->GetComponent<engine::UiRect>();
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    const engine::Vec2 from = rect->anchoredPosition;
    rect->anchoredPosition = from;
    tweens.Scale(shown, {2, 2, 1}, kMergeSeconds).SetEase(engine::Ease::Linear).SetOwner(this);
    // With the anchors in the target's middle, zero is the meeting point. An icon starting at
    // (-200, 120) is at (-100, 60) halfway through.
    tweens.Value(0, 1, kMergeSeconds, [rect, from](float t) { rect->anchoredPosition = from * (1 - t); })
        .SetEase(engine::Ease::Linear)
        .SetOwner(this);
  }
  // This tween moves nothing and serves as a timer as long as the merge, so the pulse starts once
  // for the group and not once per icon. Scaling the target carries its icons along: at the peak
  // they are 2 x 1.5 = 3 times their size.
  tweens.Value(0, 1, kMergeSeconds, [](float) {}).SetOwner(this).OnComplete([this, target] {
    auto& t = GetWorld().Tweens();
    t.Scale(target, {1.5f, 1.5f, 1}, 0.3f).SetEase(engine::Ease::Linear).SetOwner(this).OnComplete([this, target] {
      GetWorld().Tweens().Scale(target, {1, 1, 1}, 0.2f).SetEase(engine::Ease::Linear).SetOwner(this);
    });
    blackBg->SetActive(true);
    // Each move puts its node last among the siblings, so the order matters: the target rises
    // above the dark background, then the claim button above the target.
    target->SetSiblingIndex(static_cast<int>(target->Parent()->ChildCount()) - 1);
    tapToClaimButton->GetNode().Parent()->SetSiblingIndex(static_cast<int>(target->Parent()->ChildCount()) - 1);
  });
  // The claim shows before the merge ends and takes a tap from the moment it shows.
  world.Routines().Delay(this, kClaimAfter, [this] {
    // game_ is still set when this runs, since ResetGame cancels the delay in the same call that
    // clears it.
    claimText->SetText(fmt::format("You found {}!", RewardName(*game_->Won())));
    claimText->GetNode().Parent()->SetActive(true);
    tapToClaimButton->GetNode().Parent()->SetActive(true);
  });
}

void DailyRewardScreen::ClaimReward() {
  DailyReward* reward = Reward();
  if (!reward || !game_ || !game_->IsComplete()) return;
  // The name is taken before the claim is handed over: if DailyReward announces a change during
  // that call, Refresh may reset the board and clear game_. Nothing is closed here; Refresh does
  // that once neither rules nor a game remain.
  const std::string name = RewardName(*game_->Won());
  GetWorld().Require<UiManager>().PlayButtonSound();
  reward->DailyRewardIsClaimed(name);
}

}  // namespace carpool
