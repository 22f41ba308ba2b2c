#include "ui/panels/screen_table.h"

#include <array>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "ui/hud/level_hud.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/ad_breaks.h"
#include "ui/screens/advertisement.h"
#include "ui/screens/boosters_bar.h"
#include "ui/screens/car_garage.h"
#include "ui/screens/cheat_menu.h"
#include "ui/screens/daily_reward_screen.h"
#include "ui/screens/dragon_challenge_screen.h"
#include "ui/screens/purchase_sheet.h"
#include "ui/screens/habitat_screen.h"
#include "ui/screens/info_popup.h"
#include "ui/screens/level_complete.h"
#include "ui/screens/level_fail.h"
#include "ui/screens/loading_manager.h"
#include "ui/screens/main_menu_ui.h"
#include "ui/screens/more_lives.h"
#include "ui/screens/privacy_dialog.h"
#include "ui/screens/privacy_panel.h"
#include "ui/screens/profile_panel.h"
#include "ui/screens/rate_us.h"
#include "ui/screens/settings.h"
#include "ui/screens/shop.h"
#include "ui/screens/starter_pack.h"
#include "ui/screens/top_bar.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

// The top bar comes first: the menu moves it and the flights land in it.
constexpr std::array kScreens{
    ScreenRow{ScreenId::TopBar, Layer::Top, &TopBar::Build},
    ScreenRow{ScreenId::MainMenu, Layer::Menu, &MainMenuUI::Build},
    ScreenRow{ScreenId::CarGarage, Layer::Menu, &CarGarage::Build},  // its garage sits in the menu
    ScreenRow{ScreenId::Boosters, Layer::Overlay, &BottomBoostersUi::Build},
    ScreenRow{ScreenId::Banner, Layer::Overlay, &AdBreaks::Build},  // over the menu, under its panels
    ScreenRow{ScreenId::DragonChallenge, Layer::Panels, &DragonChallengeScreen::Build},  // its bar sits in the menu
    ScreenRow{ScreenId::DailyReward, Layer::Panels, &DailyRewardScreen::Build},
    ScreenRow{ScreenId::LevelComplete, Layer::Panels, &LevelComplete::Build},
    ScreenRow{ScreenId::LevelFail, Layer::Panels, &LevelFail::Build},
    ScreenRow{ScreenId::Habitat, Layer::Panels, &HabitatScreen::Build},
    ScreenRow{ScreenId::OutOfStars, Layer::Panels, &OutOfStars::Build},
    ScreenRow{ScreenId::MoreLives, Layer::Panels, &MoreLives::Build},
    ScreenRow{ScreenId::Shop, Layer::Hint, &Shop::Build},  // over the top bar, whose coins open it
    ScreenRow{ScreenId::StarterPack, Layer::Hint, &StarterPackPopup::Build},  // over the top bar, as the shop
    ScreenRow{ScreenId::RateUs, Layer::Panels, &RateUs::Build},
    ScreenRow{ScreenId::Profile, Layer::Panels, &ProfilePanel::Build},
    ScreenRow{ScreenId::InfoPopup, Layer::Hint, &InfoPopup::Build},
    ScreenRow{ScreenId::Settings, Layer::Hint, &Settings::Build},  // over the top bar: its buttons stay out of reach
    ScreenRow{ScreenId::CheatMenu, Layer::Hint, &CheatMenuHandler::Build},
    ScreenRow{ScreenId::Loading, Layer::Loading, &LoadingManager::Build},
    ScreenRow{ScreenId::PrivacyDialog, Layer::Loading, &PrivacyAndGDPRDialog::Build},  // over the splash
    ScreenRow{ScreenId::PrivacyPanel, Layer::Loading, &PrivacyPanel::Build},
    ScreenRow{ScreenId::Advertisement, Layer::Loading, &Advertisement::Build},  // over everything
    ScreenRow{ScreenId::PurchaseSheet, Layer::Loading, &PurchaseSheet::Build},
};

}  // namespace

void BuildScreens(engine::World& world, UiManager& ui, LevelHud& hud, const GameData& gameData) {
  engine::Canvas& canvas = *hud.canvas;
  canvas.handlesPointer = true;
  engine::Node* root = &canvas.GetNode();
  auto last = [root](engine::Node* node) {
    node->SetSiblingIndex(static_cast<int>(root->ChildCount()) - 1);
    return node;
  };
  // Bottom to top: the menu, banners over the board, the panels, the top bar (the HUD's
  // holder), the flights, the hint (and the shop), the toast, the loading screen.
  std::array<engine::Node*, static_cast<size_t>(Layer::Count)> layers{};
  layers[static_cast<size_t>(Layer::Menu)] = widgets::Fill(world, root, "MenuLayer");
  layers[static_cast<size_t>(Layer::Overlay)] = widgets::Fill(world, root, "OverlayLayer");
  layers[static_cast<size_t>(Layer::Panels)] = widgets::Fill(world, root, "PanelLayer");
  layers[static_cast<size_t>(Layer::Top)] = last(hud.topUi);
  layers[static_cast<size_t>(Layer::Effects)] = widgets::Fill(world, root, "EffectLayer");
  layers[static_cast<size_t>(Layer::Hint)] = widgets::Fill(world, root, "HintLayer");
  last(hud.toast);  // over the shop and the hint: a purchase's or an offer's message shows there
  layers[static_cast<size_t>(Layer::Loading)] = widgets::Fill(world, root, "LoadingLayer");
  for (const ScreenRow& row : kScreens)
    row.build({world, ui, canvas, hud, gameData, layers[static_cast<size_t>(row.layer)], layers});
}

}  // namespace carpool
