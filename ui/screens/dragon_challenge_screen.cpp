/*
 * Shows a timed dragon event as a bar in the main menu and a popup with its stages and rules, and
 * flies won dragons into that bar. The challenge object holds the event's state; the screen
 * remembers what it has drawn so that it can skip redrawing. News arrives in three ways: `changed`
 * refreshes the progress, `stageUp` swaps the reward picture, and the `playFlight` hook starts the
 * flight. A per-frame update handles the bar's visibility and the countdown. The main menu must be
 * registered before the build, because the bar hangs in its view.
 */
#include "ui/screens/dragon_challenge_screen.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/world.h"
#include "engine/routines/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "frame/level_progression/level_manager.h"
#include "meta/dragon_challenge/dragon_challenge.h"
#include "persistence/save_record/preference_keys.h"
#include "persistence/save_record/save_data.h"
#include "engine/storage/storage.h"
#include "services/vibration/vibration.h"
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

// A place is an anchor as a fraction of the parent, an offset from it, a size and, where given, a
// pivot. Offsets grow downwards.
const Place kBar{{0.5f, 0.40f}, {40, 0}, {760, 170}};
const Place kAvatar{{0, 0.5f}, {-40, 0}, {200, 200}};
const Place kReward{{1, 0.5f}, {-20, 0}, {130, 130}, {1, 0.5f}};
constexpr float kRowHeight = 128;
constexpr float kFillSeconds = 0.25f;

int Pref(engine::World& world, const char* key) { return world.Service<engine::Storage>().Prefs().GetInt(key); }
void SetPref(engine::World& world, const char* key, int value) { world.Service<engine::Storage>().Prefs().SetInt(key, value); }

// Walks from the last child to the first, so a child leaving the list does not shift the ones
// still to be visited. The decrement inside the condition also copes with an empty holder.
void Clear(Node* holder) {
  for (size_t i = holder->ChildCount(); i-- > 0;) holder->Child(i)->Destroy();
}

}  // namespace

void DGStageObjectProperties::SetFinishedObj(bool isFinished) const {
  if (tickImg) tickImg->SetActive(isFinished);
}

void DragonChallengeScreen::Build(const ScreenContext& context) {
  engine::World& world = context.world;
  Node* root = widgets::Fill(world, context.layer, "DragonChallenge");
  auto& screen = root->AddComponent<DragonChallengeScreen>();
  context.ui.Register(ScreenId::DragonChallenge, screen);
  screen.canvas = &context.canvas;

  // The bar lives in the menu and comes and goes with it.
  Node* menuView = context.ui.Find<MainMenuUI>().popupView;
  engine::Button& bar = widgets::MakeButton(world, menuView, "DragonBar", kBar, palette::kCard, "", 0,
                                            [&screen] { screen.OnStageRewardClick(true); });
  screen.barButton = &bar;
  Node* face = &bar.GetNode();
  // The button's parent, not its face, is switched on and off. The countdown and the hand are
  // attached to it too, so they come and go with the bar.
  screen.rewardImageBar = face->Parent();
  Node* ring = widgets::Box(world, face, "AvatarRing", kAvatar);
  widgets::Shape(ring, palette::kRibbon, 100).raycastTarget = false;
  screen.avatarHolder = widgets::Box(world, ring, "Avatar", {{0.5f, 0.5f}, {0, 0}, {170, 170}});
  Node* track = widgets::Box(world, face, "Track", {{0, 0.5f}, {150, -10}, {440, 70}, {0, 0.5f}});
  widgets::Shape(track, {0.80f, 0.76f, 0.68f, 1}, 35).raycastTarget = false;
  screen.fillImage = &widgets::Shape(widgets::Fill(world, track, "Fill"), palette::kGreen, 35);
  screen.fillImage->raycastTarget = false;
  screen.fillImage->fillAmount = 0;
  screen.progressText = &widgets::Text(world, track, "Progress", "0 / 0", 50, palette::kWhite);
  Node* title = widgets::Box(world, face, "Title", {{0, 0}, {150, 6}, {440, 44}, {0, 0}});
  widgets::Text(world, title, "Text", "Dragon Challenge", 36, palette::kInk);
  screen.rewardHolder = widgets::Box(world, face, "Reward", kReward);
  Node* x2 = widgets::Box(world, face, "x2", {{1, 0}, {-4, -6}, {90, 56}, {1, 0}});
  widgets::Shape(x2, palette::kRed, 28).raycastTarget = false;
  widgets::Text(world, x2, "Text", "x2", 40, palette::kWhite);
  screen.x2Txt = x2;
  Node* clock = widgets::Box(world, screen.rewardImageBar, "Countdown", {{0.5f, 1}, {0, 34}, {330, 66}});
  widgets::Shape(clock, {0.10f, 0.13f, 0.24f, 0.85f}, 33).raycastTarget = false;
  screen.countdownText = &widgets::Text(world, clock, "Text", "", 42, palette::kWhite);
  Node* hand = widgets::Box(world, screen.rewardImageBar, "GuideHand", {{0.5f, 1}, {230, 80}, {150, 150}});
  widgets::Glyph(world, hand, "Hand", U'\u261D', palette::kWhite, {{0.5f, 0.5f}, {0, 0}, {150, 150}}).raycastTarget = false;
  screen.guidHand = hand;
  hand->SetActive(false);
  screen.rewardImageBar->SetActive(false);

  // The stage list.
  Node* view = widgets::Fill(world, root, "View");
  screen.popupView = view;
  widgets::Dimmer(world, view, "Dim");
  Node* card = widgets::Card(world, view, "Card", {900, 1380}, "Dragon Challenge", palette::kPurple);
  screen.closeButton = &widgets::CloseButton(world, card, [&screen] { screen.OnStageRewardClick(false); });
  // Left empty here: the rows depend on the day's stages and are made at the first progress update
  // that finds any.
  screen.stageList = widgets::Box(world, card, "Stages", {{0.5f, 0}, {0, 170}, {780, 1000}, {0.5f, 0}});
  screen.infoButton = &widgets::MakeButton(world, card, "Info", {{0.5f, 1}, {0, -60}, {420, 120}, {0.5f, 1}}, palette::kRibbon,
                                           "How to play", 46, [&screen] { screen.OnInfoBtnClick(true); });

  // The rules, over the list.
  Node* info = widgets::Fill(world, view, "Info");
  widgets::Dimmer(world, info, "Dim");
  Node* rules = widgets::Card(world, info, "Card", {860, 900}, "How to play", palette::kRibbon);
  widgets::Note(world, rules, "Win levels to catch", 170);
  widgets::Note(world, rules, "the dragon of the day:", 230);
  widgets::Note(world, rules, "it rides on vehicles of its colour", 290);
  widgets::Note(world, rules, "and comes to you as they leave full.", 350);
  widgets::Note(world, rules, "Fill each stage for its reward", 450);
  widgets::Note(world, rules, "before the time runs out!", 510);
  screen.infoCloseButton = &widgets::MakeButton(world, rules, "GotIt", {{0.5f, 1}, {0, -80}, {420, 130}, {0.5f, 1}}, palette::kGreen,
                                                "Got it", 56, [&screen] { screen.OnInfoBtnClick(false); });
  screen.infoPanel = info;
  info->SetActive(false);
  // Only the view is switched off. The component is on the root, so the bar keeps being updated
  // while the list is closed.
  view->SetActive(false);

  // The flying pictures wait at the middle of the screen, at scale 0.
  screen.flightLayer = widgets::Fill(world, context.LayerNode(Layer::Effects), "DragonFlight");
  // Offsets run from -27 to 27 in steps of 6, spreading ten pictures evenly about the centre. At
  // the flight's scale of 10, a picture of 18 becomes 180 wide.
  for (int i = 0; i < screen.numberOfDragonsToFly; ++i) {
    Node* picture = pictures::DrawnDragon(world, screen.flightLayer, "Dragon", {{0.5f, 0.5f}, {i * 6.0f - 27, -80}, {18, 18}}, palette::kGreen);
    picture->SetLocalScale({0, 0, 1});
    screen.dragons.push_back(picture->GetComponent<engine::UiRect>());
    screen.initialPos.push_back(screen.dragons.back()->anchoredPosition);
  }
}

DragonChallengeUI* DragonChallengeScreen::Challenge() const { return DragonChallengeUI::Instance(GetWorld()); }

void DragonChallengeScreen::OnStarted() {
  RegisterUpdate(engine::UpdateOrder::UiFollowers);
  DragonChallengeUI* challenge = Challenge();
  if (!challenge) return;
  challenge->playFlight = [this](std::function<void()> landed) { PlayDragonsAnimation(std::move(landed)); };
  // Captures the world and looks the challenge up when the coins have arrived, so this callback
  // does not depend on the screen still existing.
  GetWorld().Require<UiManager>().onCoinsRewardComplete.push_back([&world = GetWorld()] {
    if (auto* c = DragonChallengeUI::Instance(world)) c->SettleCollectedDragons();
  });
  OnEnabled();  // the rules may have woken after this screen did
  UpdateEventProgress();
}

// Can run twice in a row, since the start calls it as well. Dropping the old subscriptions first
// keeps one of each; otherwise a single change would refresh the progress twice.
void DragonChallengeScreen::OnEnabled() {
  if (DragonChallengeUI* challenge = Challenge()) {
    challenge->changed.UnsubscribeAll(this);
    challenge->stageUp.Unsubscribe(this, &DragonChallengeScreen::DoStageUpgrade);
    challenge->changed.Subscribe(this, "screen", [this] { UpdateEventProgress(); });
    challenge->stageUp.Subscribe(this, &DragonChallengeScreen::DoStageUpgrade);
  }
}

void DragonChallengeScreen::OnDisabled() {
  if (DragonChallengeUI* challenge = Challenge()) {
    challenge->changed.UnsubscribeAll(this);
    challenge->stageUp.Unsubscribe(this, &DragonChallengeScreen::DoStageUpgrade);
  }
}

bool DragonChallengeScreen::BarShown() const { return rewardImageBar->ActiveInHierarchy(); }
bool DragonChallengeScreen::StagesShown() const { return popupView->ActiveSelf(); }
bool DragonChallengeScreen::InfoShown() const { return infoPanel->ActiveInHierarchy(); }

void DragonChallengeScreen::Update(float) {
  DragonChallengeUI* challenge = Challenge();
  if (!challenge) return;
  // Called before the early return, so that the bar is also taken away once the event is over.
  SetBarStatus(challenge->isEventStarted());
  if (!challenge->isEventStarted()) return;
  // The label lays its text out again only when the shown time changes.
  if (std::string left = challenge->CountdownText(); left != countdownText->Text()) countdownText->SetText(left);
}

// Visible while the event runs; the hand shows until the player has opened the list once.
void DragonChallengeScreen::SetBarStatus(bool isActive) {
  DragonChallengeUI* challenge = Challenge();
  const bool shown = isActive && challenge && !challenge->IsLocked();
  // This runs each frame, so the node is touched only when its state really changes.
  if (rewardImageBar->ActiveSelf() != shown) rewardImageBar->SetActive(shown);
  GuidHandEnabled(shown && Pref(GetWorld(), PrefKeys::IsDCGuidActivated) == 0);
}

void DragonChallengeScreen::GuidHandEnabled(bool isActive) {
  if (guidHand->ActiveSelf() != isActive) guidHand->SetActive(isActive);
}

// Redraws only when the dragon's index differs from the last one drawn. The flying pictures are
// recoloured under the same test, so they stay in step with the avatar.
void DragonChallengeScreen::DrawAvatar() {
  DragonChallengeUI* challenge = Challenge();
  if (!challenge || drawnDragonIndex_ == challenge->DragonIndex()) return;
  drawnDragonIndex_ = challenge->DragonIndex();
  Clear(avatarHolder);
  pictures::DrawnDragon(GetWorld(), avatarHolder, "Dragon", {{0.5f, 0.5f}, {0, 0}, {160, 150}},
                        pictures::DragonColor(GetWorld(), challenge->TodaysColor()));
  const engine::Color body = pictures::DragonColor(GetWorld(), challenge->TodaysColor());
  for (engine::UiRect* picture : dragons) {
    // Each flying picture is redrawn in the day's colour.
    Node* node = &picture->GetNode();
    // Only the parts inside are replaced. The node itself must stay, because `dragons` and the
    // flight's tweens point to it.
    for (size_t i = node->ChildCount(); i-- > 0;) node->Child(i)->Destroy();
    pictures::DrawnDragon(GetWorld(), node, "Body", {{0.5f, 0.5f}, {0, 0}, {18, 18}}, body);
  }
}

// `stage` must be a valid index into the day's stages. The stage drawn last is remembered, so
// repeated progress updates do not rebuild the icon.
void DragonChallengeScreen::DrawReward(int stage) {
  DragonChallengeUI* challenge = Challenge();
  if (!challenge || drawnRewardStage_ == stage) return;
  drawnRewardStage_ = stage;
  const StageReward& reward = challenge->currentEvent.dragonStageRequirements[static_cast<size_t>(stage)].stageRewards;
  Clear(rewardHolder);
  pictures::RewardIcon(GetWorld(), rewardHolder, "Icon", {{0.5f, 0.5f}, {0, 0}, {130, 130}}, reward.rewardType,
                       pictures::DragonColor(GetWorld(), challenge->TodaysColor()));
  // The mark sits beside the holder, not in it, so clearing the holder leaves it alone and it has
  // to be switched separately.
  x2Txt->SetActive(reward.rewardType == DGRewardType::DoubleDragons);
}

void DragonChallengeScreen::UpdateEventProgress() {
  DragonChallengeUI* challenge = Challenge();
  if (!challenge || challenge->currentEvent.dragonStageRequirements.empty()) return;
  const int stage = challenge->StageIndex();
  const int need = challenge->CurrentStage().dragonCount;
  // Caps the count at the stage's need: 23 dragons for a stage of 20 read as 20 / 20 and fill the
  // bar exactly. A need of zero gives an empty bar instead of a division by zero.
  const int have = std::min(challenge->dCount(), need);
  progressText->SetText(fmt::format("{} / {}", have, need));
  const float target = need > 0 ? static_cast<float>(have) / static_cast<float>(need) : 0;
  engine::Image* fill = fillImage;
  // Ends the earlier fill animation first, or two would write the same value. The new one starts
  // from the fill now on screen, so quick changes do not make it jump.
  GetWorld().Tweens().KillOwner(fill);
  GetWorld().Tweens().Value(fill->fillAmount, target, kFillSeconds, [fill](float v) { fill->fillAmount = v; }).SetOwner(fill);
  DrawAvatar();
  // During a swap the old picture is still shrinking, and the swap draws the new one itself once
  // it is out of sight.
  if (!swapping_) DrawReward(stage);
  SpawnStageReward();
  SetStageItemStatus();
}

void DragonChallengeScreen::SpawnStageReward() {
  DragonChallengeUI* challenge = Challenge();
  // Rows are made once; later calls stop here and only the ticks change.
  if (!challenge || !_stageObjectPropertiesList.empty()) return;
  engine::World& world = GetWorld();
  const auto& stages = challenge->currentEvent.dragonStageRequirements;
  const engine::Color dragon = pictures::DragonColor(world, challenge->TodaysColor());
  for (size_t i = 0; i < stages.size(); ++i) {
    DGStageObjectProperties row;
    // The third row, with i = 2, starts 2 * 128 + 10 = 266 below the top. A row is 14 shorter than
    // the step, which leaves the gap.
    row.row = widgets::Box(world, stageList, "Stage", {{0.5f, 0}, {0, kRowHeight * static_cast<float>(i) + 10}, {760, kRowHeight - 14}, {0.5f, 0}});
    widgets::Shape(row.row, i % 2 ? engine::Color{0.93f, 0.90f, 0.84f, 1} : engine::Color{0.90f, 0.86f, 0.78f, 1}, 30);
    Node* number = widgets::Box(world, row.row, "Number", {{0, 0.5f}, {20, 0}, {90, 90}, {0, 0.5f}});
    widgets::Shape(number, palette::kPurple, 45);
    row.stageLevelTxt = &widgets::Text(world, number, "Text", std::to_string(i + 1), 48, palette::kWhite);
    Node* need = widgets::Box(world, row.row, "Need", {{0, 0.5f}, {130, 0}, {260, 90}, {0, 0.5f}});
    widgets::Text(world, need, "Text", fmt::format("{} dragons", stages[i].dragonCount), 42, palette::kInk, -1);
    const StageReward& reward = stages[i].stageRewards;
    row.avatarImg = pictures::RewardIcon(world, row.row, "Reward", {{0, 0.5f}, {420, 0}, {90, 90}, {0, 0.5f}}, reward.rewardType, dragon);
    Node* amount = widgets::Box(world, row.row, "Amount", {{0, 0.5f}, {520, 0}, {130, 90}, {0, 0.5f}});
    row.quantitiyTxt = &widgets::Text(world, amount, "Text", DragonEventInfo::RewardAmountText(reward), 44, palette::kInk, -1);
    if (reward.rewardType == DGRewardType::DoubleDragons) {
      row.doubleAmount = widgets::Box(world, row.row, "x2", {{0, 0.5f}, {470, -34}, {60, 40}});
      widgets::Shape(row.doubleAmount, palette::kRed, 20);
      widgets::Text(world, row.doubleAmount, "Text", "x2", 30, palette::kWhite);
    }
    Node* tick = widgets::Box(world, row.row, "Tick", {{1, 0.5f}, {-20, 0}, {86, 86}, {1, 0.5f}});
    widgets::Shape(tick, palette::kGreen, 43);
    widgets::Glyph(world, tick, "Mark", U'\u2714', palette::kWhite, {{0.5f, 0.5f}, {0, 0}, {56, 56}});
    row.tickImg = tick;
    _stageObjectPropertiesList.push_back(row);
  }
}

void DragonChallengeScreen::SetStageItemStatus() {
  DragonChallengeUI* challenge = Challenge();
  if (!challenge) return;
  const int stage = SaveData::Instance(GetWorld()).DG_StageIndex;
  const bool allDone = challenge->isStageCompleted();
  // Rows before the saved stage are ticked: with stage 3, rows 0 to 2. The current row is ticked
  // only through `allDone`, which ticks the whole list.
  for (size_t i = 0; i < _stageObjectPropertiesList.size(); ++i)
    _stageObjectPropertiesList[i].SetFinishedObj(static_cast<int>(i) < stage || allDone);
}

// Serves as both open and close, chosen by `isActive`; asking for the state the list is already in
// leaves it alone but still plays the sound. A locked or absent challenge ends the call before
// anything happens.
void DragonChallengeScreen::OnStageRewardClick(bool isActive) {
  DragonChallengeUI* challenge = Challenge();
  engine::World& world = GetWorld();
  if (!challenge || challenge->IsLocked()) return;
  UiManager& ui = world.Require<UiManager>();
  if (isActive && !StagesShown()) {
    ui.OpenPopup(this);
    // The list shows the current stage; a position outside the list would scroll past it.
    const float rows = static_cast<float>(std::max<size_t>(1, _stageObjectPropertiesList.size()));
    // Stage 3 of 8 gives 0.375. The row count is at least 1, so an empty list does not divide by
    // zero.
    scrollTarget = std::clamp(static_cast<float>(challenge->StageIndex()) / rows, 0.0f, 1.0f);
    if (Pref(world, PrefKeys::IsFirstTimeEventOpen) == 0) {
      SetPref(world, PrefKeys::IsFirstTimeEventOpen, 1);
      SetPref(world, PrefKeys::IsFirstTimeProgressBarActive, 1);
      OnInfoBtnClick(true);
    }
    if (auto* levels = world.Instance<LevelManager>()) levels->CreatDailyRewardEvent("Dragon Challenge", "OpenPanel");
  } else if (!isActive && StagesShown()) {
    // Switches the rules' own flag off too, or they would lie over the list at the next opening.
    OnInfoBtnClick(false);
    ui.ClosePopup();
  }
  // Either kind of click retires the hand. The flag is stored because the frame update reads it
  // and would otherwise show the hand again.
  if (Pref(world, PrefKeys::IsDCGuidActivated) == 0) {
    SetPref(world, PrefKeys::IsDCGuidActivated, 1);
    GuidHandEnabled(false);
  }
  ui.PlayButtonSound();
}

void DragonChallengeScreen::OnInfoBtnClick(bool isActive) { infoPanel->SetActive(isActive); }

// Turns the avatar's centre, a screen position, into an offset from the picture's anchor in the
// layer's own units. With the anchor at x = 540, the centre at 740 and a scale of 2, the offset is
// (740 - 540) / 2 = 100. A scale of zero or less counts as 1.
engine::Vec2 DragonChallengeScreen::TargetAnchoredPosition(const engine::UiRect& picture) const {
  const engine::UiRect* target = avatarHolder->GetComponent<engine::UiRect>();
  const engine::UiRect* parentRect = flightLayer->GetComponent<engine::UiRect>();
  const engine::Rect p = parentRect->ScreenRect();
  const engine::Vec2 unit = parentRect->UnitScale();
  const engine::Vec2 anchorPoint{p.x + picture.anchorMin.x * p.w, p.y + picture.anchorMin.y * p.h};
  const engine::Vec2 centre = target->ScreenRect().Center();
  return {(centre.x - anchorPoint.x) / (unit.x > 0 ? unit.x : 1), (centre.y - anchorPoint.y) / (unit.y > 0 ? unit.y : 1)};
}

// Ten pictures grow in turn, fly into the bar's dragon and vanish there, each landing felt.
void DragonChallengeScreen::PlayDragonsAnimation(std::function<void()> landed) {
  engine::World& world = GetWorld();
  world.GetLog().Info("in Play dragon Anim");
  DrawAvatar();
  // The aim is read from laid out rects, so they must be up to date before the targets are
  // computed.
  if (canvas) canvas->Layout();
  auto& tweens = world.Tweens();
  // Stops a flight still under way, so that two do not move the same pictures, and then counts
  // afresh.
  tweens.KillOwner(this);
  flying_ = static_cast<int>(dragons.size());
  auto finish = std::make_shared<std::function<void()>>(std::move(landed));
  for (size_t i = 0; i < dragons.size(); ++i) {
    engine::UiRect* picture = dragons[i];
    Node* node = &picture->GetNode();
    picture->anchoredPosition = initialPos[i];
    node->SetLocalScale({0, 0, 1});
    node->SetActive(true);
    // Each picture starts 0.1 s after the one before, and moves 0.1 s after it begins to grow.
    // With 0.8 s of travel, picture i lands at 0.1 * i + 0.9, so the tenth lands at 1.8 s.
    const float d = 0.1f * static_cast<float>(i);
    tweens.Scale(node, {targetScale, targetScale, 1}, 0.3f).SetDelay(d).SetEase(engine::Ease::OutBack).SetOwner(this);
    const engine::Vec2 from = initialPos[i];
    const engine::Vec2 to = TargetAnchoredPosition(*picture);
    tweens.Value(0, 1, dragonMoveSpeed, [picture, from, to](float t) { picture->anchoredPosition = from + (to - from) * t; })
        .SetDelay(d + 0.1f)
        .SetEase(engine::Ease::InBack)
        .SetOwner(this)
        .OnComplete([this, node, i, finish] {
          node->SetLocalScale({0, 0, 1});
          --flying_;
          GetWorld().Service<Vibration>().Vibrate(30);
          // Delays rise with the index and the travel time is equal, so the highest index lands
          // last. `landed` hangs on that picture, so a flight needs at least one; an empty
          // callback is skipped.
          if (i + 1 == dragons.size() && *finish) (*finish)();
        });
  }
}

// The reward picture shrinks away and comes back as the new stage's.
void DragonChallengeScreen::DoStageUpgrade(int stage) {
  // A stage-up that arrives while the old picture is still shrinking is ignored.
  if (swapping_) return;
  swapping_ = true;
  auto& tweens = GetWorld().Tweens();
  tweens.Scale(rewardHolder, {0, 0, 1}, 0.35f).SetEase(engine::Ease::OutBounce).SetOwner(rewardHolder).OnComplete([this, stage] {
    // Runs after 0.35 s, when the holder has shrunk to nothing, so the change of picture is not
    // seen.
    DrawReward(stage);
    GetWorld().Tweens().Scale(rewardHolder, {1, 1, 1}, 0.25f).SetEase(engine::Ease::OutBounce).SetOwner(rewardHolder);
    // Cleared as the new picture starts to grow; from here progress updates may draw the reward
    // again.
    swapping_ = false;
  });
}

}  // namespace carpool
