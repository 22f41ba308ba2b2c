/*
 * Builds the card once, then redraws it from the lives manager, which holds the numbers, the timer
 * texts and the infinite state. Refresh runs on opening and on LivesChanged, and copies that state
 * without changing it. A refill press goes to the manager, and a refusal shows the warning label,
 * whose timer and resting scale are the only state this popup keeps for itself.
 */
#include "ui/screens/more_lives.h"

#include "economy/lives/lives_manager.h"
#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "engine/routines/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_animation.h"
#include "frame/managers/state_events.h"
#include "services/screen/safe_area_handler.h"
#include "ui/panels/screen_table.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/interface_clips.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

using engine::Node;
using widgets::Place;
namespace palette = widgets::palette;

}  // namespace

// The component sits on the popup node and the view is a child of it, so hiding the view does not
// disable the component. Refresh uses the pointers set here without testing them.
void MoreLives::Build(const ScreenContext& context) {

  engine::World& world = context.world;
  Node* popup = widgets::Fill(world, context.layer, "MoreLives");
  MoreLives& screen = popup->AddComponent<MoreLives>();
  context.ui.Register(ScreenId::MoreLives, screen);
  Node* view = widgets::Fill(world, popup, "View");
  screen.popupView = view;
  widgets::Dimmer(world, view, "Dim");
  engine::Label* title = nullptr;
  // The card stands in the middle of the safe area, the dimmer covers the whole screen.
  Node* safe = widgets::Fill(world, view, "SafeArea");
  safe->AddComponent<SafeAreaHandler>();
  Node* card = widgets::Card(world, safe, "Card", {860, 1000}, "More Lives!", palette::kHeart, &title);
  screen.moreLivesTxt = title;
  screen.viewsPopUpAnimation = &widgets::Animated(card, {clips::PanelPop()});
  screen.closeButton = &widgets::CloseButton(world, card, [&world] { world.Require<LivesManager>().CloseLivesPanelAtLevelFail(); });

  // Five pairs on the same spots, a pale heart with a coloured one over it, at offsets -300, -150,
  // 0, 150 and 300.
  for (int i = 0; i < 5; ++i) {
    const Place place{{0.5f, 0}, {-300.0f + 150.0f * static_cast<float>(i), 260}, {130, 120}};
    widgets::Glyph(world, card, "Heart", U'\u2665', {0.85f, 0.82f, 0.80f, 1}, place);
    engine::Image& fill = widgets::Glyph(world, card, "HeartFill", U'\u2665', palette::kHeart, place);
    // Fills from the bottom up: at 0.4 the lower two fifths are coloured and the pale heart shows
    // above.
    fill.fillOrigin = engine::FillOrigin::Bottom;
    screen.heartFills.push_back(&fill);
  }
  Node* next = widgets::Box(world, card, "NextLife", {{0.5f, 0}, {0, 380}, {760, 90}, {0.5f, 0}});
  widgets::Shape(next, {0.90f, 0.86f, 0.76f, 1}, 45);
  Node* nextLabel = widgets::Box(world, next, "Label", {{0, 0.5f}, {30, 0}, {380, 90}, {0, 0.5f}});
  widgets::Text(world, nextLabel, "Text", "Next life in", 46, palette::kInk, -1);
  Node* nextTime = widgets::Box(world, next, "Time", {{1, 0.5f}, {-30, 0}, {300, 90}, {1, 0.5f}});
  screen.countDownTxt = &widgets::Text(world, nextTime, "Text", "Full", 54, palette::kHeart, 1);
  screen.countDownInfinityTxt = &widgets::Text(world, nextTime, "Infinity", "", 54, palette::kRibbon, 1);
  screen.countDownInfinityTxt->GetNode().SetActive(false);

  widgets::Note(world, card, "Fill up your lives and play on!", 490);
  engine::Button& refill = widgets::MakeButton(world, card, "Refill", {{0.5f, 1}, {0, -150}, {660, 170}, {0.5f, 1}}, palette::kGreen, "",
                                               0, [&screen] { screen.RefillLivesWithCoins(); });
  screen.refillButton = &refill;
  Node* face = &refill.GetNode();
  Node* left = widgets::Box(world, face, "Lives", {{0, 0.5f}, {30, -4}, {300, 150}, {0, 0.5f}});
  widgets::Text(world, left, "Text", "Refill", 62, palette::kWhite, -1);
  engine::Image& badge = widgets::Glyph(world, face, "Heart", U'\u2665', palette::kHeart, {{0, 0.5f}, {220, -4}, {100, 92}, {0, 0.5f}});
  screen.refillLivesTxt = &widgets::Text(world, &badge.GetNode(), "Count", "0", 44, palette::kWhite);
  Node* pricePill = widgets::Box(world, face, "Price", {{1, 0.5f}, {-26, -4}, {280, 104}, {1, 0.5f}});
  widgets::Shape(pricePill, {0, 0, 0, 0.2f}, 52);
  widgets::CoinIcon(world, pricePill, "Coin", {{0, 0.5f}, {12, 0}, {76, 76}, {0, 0.5f}});
  screen.refillButtonCoinTxt = &widgets::Text(world, pricePill, "Amount", "0", 54, palette::kWhite, 1, 22, 22);
  // The button's parent goes in the list, so the whole button disappears while lives are infinite.
  screen.objectToTurnOffWithInfinity.push_back(refill.GetNode().Parent());

  Node* notEnough = widgets::Box(world, card, "NotEnoughCoins", {{0.5f, 1}, {0, -50}, {600, 80}, {0.5f, 1}});
  widgets::Shape(notEnough, palette::kRed, 40);
  widgets::Text(world, notEnough, "Text", "Not enough coins!", 46, palette::kWhite);
  notEnough->SetActive(false);
  screen.notEnoughCoinsTxt = notEnough;

  view->SetActive(false);
}

void MoreLives::OnEnabled() { GetWorld().Service<StateEvents>().LivesChanged.Subscribe(this, &MoreLives::Refresh); }

void MoreLives::OnDisabled() { GetWorld().Service<StateEvents>().LivesChanged.Unsubscribe(this, &MoreLives::Refresh); }

void MoreLives::OpenView() {
  BasePanel::OpenView();
  viewsPopUpAnimation->Play("PanelPop");
  Refresh();
}

void MoreLives::Refresh() {
  const LivesManager& lives = GetWorld().Require<LivesManager>();
  moreLivesTxt->SetText(lives.moreLivesTitle);
  countDownTxt->SetText(lives.countDown);
  countDownInfinityTxt->SetText(lives.countDownInfinity);
  // The manager's list may be shorter than the row: with {1, 0.5} the first heart is full, the
  // second half full, and the other three are set to 0.
  for (size_t i = 0; i < heartFills.size(); ++i) {
    heartFills[i]->fillAmount = i < lives.heartFills.size() ? lives.heartFills[i] : 0.0f;
    heartFills[i]->color = lives.infinityLook ? palette::kInfinityHeart : palette::kHeart;
  }
  for (Node* node : objectToTurnOffWithInfinity) node->SetActive(!lives.infinityLook);
  countDownTxt->GetNode().SetActive(!lives.infinityLook);
  countDownInfinityTxt->GetNode().SetActive(lives.infinityLook);
  // The lives a refill would add: with a maximum of 5 and 2 left, the badge reads 3.
  refillLivesTxt->SetText(std::to_string(lives.maxLives - lives.currentLives));
  refillButtonCoinTxt->SetText(std::to_string(lives.CalculateCoinsRequired()));
}

void MoreLives::RefillLivesWithCoins() {
  if (!GetWorld().Require<LivesManager>().RefillLivesWithCoins()) ShowNotEnoughCoins();
}

// The label pops in, stays a moment and shrinks away; nothing else happens.
void MoreLives::ShowNotEnoughCoins() {
  engine::World& world = GetWorld();
  Node* label = notEnoughCoinsTxt;
  auto& tweens = world.Tweens();
  tweens.KillTarget(label);
  // The old timer must go as well as the tween. With presses at 0 s and 1 s it would fire at 1.5 s
  // and shrink the label half a second after the second press.
  if (notEnough_) world.Routines().Stop(notEnough_);
  // Read only while the label is off and rests at full size. During a repeated press the scale may
  // be part-way or 0, and keeping that would make the label grow to the wrong size.
  if (!label->ActiveSelf()) notEnoughScale_ = label->LocalScale();
  const engine::Vec3 scale = notEnoughScale_;
  label->SetLocalScale({0, 0, 0});
  label->SetActive(true);
  tweens.Scale(label, scale, 0.1f).SetEase(engine::Ease::OutBounce).SetRealTime();
  // The wait counts from the press and includes the growing, so the label is gone after about 1.6
  // s. Real time keeps it independent of the game's clock.
  notEnough_ = world.Routines().Delay(this, 1.5f, [this, label, scale] {
    GetWorld().Tweens().Scale(label, {0, 0, 0}, 0.1f).SetEase(engine::Ease::InBounce).SetRealTime().OnComplete([label, scale] {
      label->SetActive(false);
      // Restores the full scale on the hidden label, so the next press reads that and not the 0 it
      // shrank to.
      label->SetLocalScale(scale);
    });
  }, engine::TimeBase::Real);
}

}  // namespace carpool
