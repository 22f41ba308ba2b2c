/*
 * Draws a full-screen ad from plain shapes and keeps it in step with the local ad network, which
 * holds the ad's state. Build lays out the picture and the buttons once; Update then shows the
 * view while the network has a current ad, moves the car, words the countdown and picks the
 * button. Skip and Close only call the network, so the view goes at the next Update that finds no
 * ad.
 */
#include "ui/screens/advertisement.h"

#include <cmath>
#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "services/ads/local_ad_network.h"
#include "ui/panels/screen_table.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

using engine::Node;
using widgets::Place;
namespace palette = widgets::palette;

constexpr engine::Color kBackdrop{0.04f, 0.05f, 0.10f, 1};
constexpr engine::Color kSky{0.42f, 0.74f, 0.96f, 1};
constexpr engine::Color kGrass{0.38f, 0.72f, 0.36f, 1};
constexpr engine::Color kRoad{0.26f, 0.27f, 0.30f, 1};
// The car's path in Update is worked out from the width too, while the offsets of the hills,
// ground and road are fixed numbers to be adjusted by hand.
constexpr float kCardWidth = 900, kCardHeight = 1200;

}  // namespace

void Advertisement::Build(const ScreenContext& context) {
  engine::World& world = context.world;
  Node* holder = widgets::Fill(world, context.layer, "Advertisement");
  Advertisement& screen = holder->AddComponent<Advertisement>();
  world.RegisterInstance(&screen);
  screen.network = dynamic_cast<LocalAdNetwork*>(world.FindService<Advertising>());
  Node* view = widgets::Fill(world, holder, "View");
  screen.view = view;
  widgets::Shape(view, kBackdrop, 0, true);
  widgets::Text(world, widgets::Box(world, view, "Sponsored", {{0.5f, 0}, {0, 120}, {600, 60}}), "Text", "Sponsored", 40,
                {0.7f, 0.72f, 0.8f, 1});
  // The card: a sky, hills, a road and a car that drives across it.
  Node* card = widgets::Box(world, view, "Card", {{0.5f, 0.5f}, {0, -40}, {kCardWidth, kCardHeight}});
  widgets::Shape(card, kSky, 48);
  Node* sun = widgets::Box(world, card, "Sun", {{1, 0}, {-170, 170}, {180, 180}});
  widgets::Shape(sun, {1, 0.86f, 0.3f, 1}, 90);
  // Hills stay inside the card: the interface draws no clip.
  for (int i = 0; i < 3; ++i) {
    // Centres at 0.2, 0.5 and 0.8 of 900 are 180, 450 and 720; with 150 to each side the hills run
    // from 30 to 870. The ground, 460 high and added later, covers all but their top 110.
    Node* hill = widgets::Box(world, card, "Hill", {{0.2f + 0.3f * static_cast<float>(i), 1}, {0, -420}, {300, 300}});
    widgets::Shape(hill, widgets::Darker(kGrass, 0.08f * static_cast<float>(2 - i)), 150);
  }
  Node* ground = widgets::Box(world, card, "Ground", {{0.5f, 1}, {0, -230}, {kCardWidth, 460}});
  widgets::Shape(ground, kGrass, 48);  // the card's round corners at the bottom
  // The ground's rounding applies to its top as well, so this square strip, 360 to 460 above the
  // card's bottom, fills those corners.
  widgets::Shape(widgets::Box(world, card, "GroundTop", {{0.5f, 1}, {0, -410}, {kCardWidth, 100}}), kGrass, 0);
  Node* road = widgets::Box(world, card, "Road", {{0.5f, 1}, {0, -250}, {kCardWidth, 150}});
  widgets::Shape(road, kRoad, 0);
  // Marks centred at 90, 270, 450, 630 and 810 are 90 wide, so the gaps are 90 as well.
  for (int i = 0; i < 5; ++i)
    widgets::Shape(widgets::Box(world, road, "Mark", {{0.1f + 0.2f * static_cast<float>(i), 0.5f}, {0, 0}, {90, 14}}),
                   {0.95f, 0.95f, 0.9f, 1}, 7);
  screen.car = widgets::DrawnVehicle(world, card, "Car", {{0.5f, 1}, {0, -330}, {300, 170}}, palette::kHeart);
  Node* headline = widgets::Box(world, card, "Headline", {{0.5f, 0}, {0, 360}, {800, 120}});
  screen.headline = &widgets::Text(world, headline, "Text", "Every colour finds its ride!", 56, palette::kInk);
  Node* sub = widgets::Box(world, card, "Sub", {{0.5f, 0}, {0, 460}, {800, 80}});
  widgets::Text(world, sub, "Text", "Sort the lot, clear the queue", 42, {0.12f, 0.2f, 0.35f, 1});
  // The countdown under the card, the skip beside it, the close at the top right.
  Node* counter = widgets::Box(world, view, "Countdown", {{0.5f, 1}, {0, -170}, {700, 90}});
  widgets::Shape(counter, {1, 1, 1, 0.12f}, 45);
  screen.countdown = &widgets::Text(world, counter, "Text", "", 46, palette::kWhite);
  // The click handlers keep a reference to the component, so it must live as long as the buttons.
  screen.skipButton = &widgets::MakeButton(world, view, "Skip", {{1, 1}, {-150, -300}, {240, 100}}, {0.5f, 0.52f, 0.58f, 1},
                                           "Skip", 44, [&screen] {
                                             if (screen.network) screen.network->Skip();
                                           });
  screen.closeButton = &widgets::MakeButton(world, view, "Close", {{1, 0}, {-100, 110}, {120, 120}}, palette::kHeart,
                                            "\u2715", 60, [&screen] {
                                              if (screen.network) screen.network->Close();
                                            });
  // The component sits on the holder, so hiding the view leaves its own node active.
  view->SetActive(false);
}

void Advertisement::OnCreated() { RegisterUpdate(engine::UpdateOrder::Hud); }

bool Advertisement::Showing() const { return network && network->Current().has_value(); }

void Advertisement::Update(float) {
  const bool showing = Showing();
  if (view->ActiveSelf() != showing) view->SetActive(showing);
  // Without an ad Current() is empty and must not be dereferenced below.
  if (!showing) return;
  const LocalAdNetwork::Showing& ad = *network->Current();
  const bool rewarded = ad.format == AdFormat::Rewarded;
  const double played = GetWorld().Time().time - ad.startedAt;
  // The car drives across the road and comes round again.
  const float along = static_cast<float>(std::fmod(played / 2.5, 1.0));
  // One crossing takes 2.5 seconds, from x -610 to 610: at 3 seconds along is 0.2 and x is -366.
  if (auto* rect = car->GetComponent<engine::UiRect>()) rect->anchoredPosition.x = -kCardWidth / 2 - 160 + along * (kCardWidth + 320);
  // Rounded up, so 4.2 seconds read as 5 and 0 appears only when no time is left.
  const int left = static_cast<int>(std::ceil(network->Remaining()));
  if (ad.closable)
    countdown->SetText(rewarded ? "Reward earned!" : "You may close the ad");
  else
    countdown->SetText(rewarded ? fmt::format("Reward in {} s", left) : fmt::format("Close in {} s", left));
  closeButton->GetNode().Parent()->SetActive(ad.closable);
  // At most one button is up: skip until a rewarded ad becomes closable, close afterwards; other
  // ads have no skip.
  skipButton->GetNode().Parent()->SetActive(rewarded && !ad.closable);
}

}  // namespace carpool
