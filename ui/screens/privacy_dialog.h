#pragma once
// The privacy dialog of a first start: two pages of terms, a check box and a play button
// that can be used only once the box is ticked. Playing records "PrivacyAccept", tells the
// ad network that the player consents and goes into the game.
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "ui/panels/base_panel.h"
#include "ui/widgets/widgets.h"

namespace engine {
class Button;
class Image;
class Label;
class World;
}  // namespace engine

namespace carpool {

struct ScreenContext;

class PrivacyAndGDPRDialog : public BasePanel {
 public:
  static void Build(const ScreenContext& context);
  static constexpr const char* SettingTag = "PrivacyAccept";
  static constexpr engine::Color kOn = widgets::palette::kGreen;
  static constexpr engine::Color kOff{0.72f, 0.72f, 0.70f, 1};

  engine::Label* _privacyText = nullptr;
  engine::Button* _BtnAgree = nullptr;  // the line beside the box: a tap flips the box
  engine::Color _AgreeEnableImage = widgets::palette::kInk, _AgreeDisableImage{0.45f, 0.46f, 0.50f, 1};
  engine::Label* agreeLabel = nullptr;
  engine::Image* _CheckBoxBackground = nullptr;
  engine::Color _CheckBoxEnableImage = kOn, _CheckBoxDisableImage{0.86f, 0.85f, 0.82f, 1};
  engine::Button* _BtnPlay = nullptr;
  engine::Color _playEnableImage = kOn, _playDisableImage = kOff;
  engine::Button* _CheckBox = nullptr;
  engine::Node* checkMark = nullptr;  // shows while the box is ticked
  engine::Node* _page1 = nullptr;
  engine::Node* _page2 = nullptr;
  engine::Button* moreButton = nullptr;    // page 1 to page 2
  engine::Button* backButton = nullptr;    // page 2 to page 1
  engine::Button* policyButton = nullptr;  // the privacy policy in the browser
  std::string privacyPolicyUrl;
  // Going into the game, after "PrivacyAccept" is stored.
  std::function<void()> intoGame;

  static bool isGDPRAgreed(engine::World& world);
  static bool HasSetting(engine::World& world, const std::string& settingName);
  static void SetBool(engine::World& world, const std::string& settingName, bool value);

  // Opens the dialog on page 1 with the box unticked.
  void OpenView() override;
  void setPage(bool isMainPage);
  void onCheckBoxClieked(bool isChecked);
  void onAgreeClicked();
  void onPlayClicked();
  void onOpenURL();
  bool IsChecked() const { return checked_; }
  bool PlayEnabled() const;

 private:
  void setArgeeButton(bool isEnable);
  bool checked_ = false;
};

}  // namespace carpool
