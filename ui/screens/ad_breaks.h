#pragma once
// Where the game makes room for ads: the banner "BannerBottum", a strip of our own drawing
// along the bottom of the main menu (a level keeps the bottom for its booster bar, so the
// banner goes while one is played), and the interstitials at the breaks between levels:
// back in the menu after a level, and at a new try of a lost level. The ads manager decides
// whether an interstitial may show (level, no-ads, its pace).
#include "engine/core/component.h"

namespace engine {
class Node;
}

namespace carpool {

class LocalAdNetwork;
struct ScreenContext;

class AdBreaks : public engine::Component {
 public:
  static void Build(const ScreenContext& context);

  engine::Node* banner = nullptr;  // the strip; it shows while the network shows the banner in the menu
  LocalAdNetwork* network = nullptr;

  bool BannerVisible() const;
  // A break between levels: the ads manager shows an interstitial if one is due.
  void LevelBreak();
  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void MenuShown(bool shown);
  bool inMenu_ = false;
  bool levelPlayed_ = false;  // a level was played since the menu last showed
};

}  // namespace carpool
