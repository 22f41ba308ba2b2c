#pragma once
// The menu's car garage: the garage shown, its cars standing in their bays, a new car
// entering with "PopUp" and sparks, the browse buttons on the roof, and a full garage's
// celebration: sparks and "Garage full!", then the garage fades away and the next one fades
// in, empty. The last garage, once full, celebrates and keeps its cars.
#include <vector>

#include "ui/panels/base_panel.h"
#include "ui/widgets/car_pictures.h"

namespace engine {
class Button;
class Label;
class Node;
class UiAnimation;
class UiParticles;
}  // namespace engine

namespace carpool {

struct ScreenContext;
class CarCollectionManager;

class CarGarage : public BasePanel {
 public:
  static void Build(const ScreenContext& context);

  engine::Node* area = nullptr;         // the garage's place in the menu
  engine::Button* leftBtn = nullptr;
  engine::Button* rightBtn = nullptr;
  std::vector<engine::Node*> hideableUI;        // hidden while a full garage celebrates
  std::vector<engine::UiParticles*> finishPS;   // a full garage's sparks
  engine::Node* fullBanner = nullptr;           // "Garage full!" during the celebration
  engine::Label* fullText = nullptr;
  float waitBeforePSAndGarageAppear = 1;
  float durationForFinishPS = 1;
  float waitBeforeGarageDisappear = 1;
  float durationForGarageDisappear = 1;

  // The garage on screen and the cars standing in it.
  int ShownGarage() const { return shownGarage_; }
  int ShownCarCount() const { return static_cast<int>(_spawnImages.size()); }
  // The picture name of each car shown, in bay order.
  std::vector<std::string> ShownPictures() const;
  bool Celebrating() const { return celebrating_; }
  // The animation of car `index` shown ("PopUp" on a newly won car).
  engine::UiAnimation* CarAnimation(int index) const;

  // Builds the garage shown by the collection with its cars, without animation.
  void ChangeGarage();
  void UpdateButtons();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  CarCollectionManager* Cars() const;
  void ShowGarage(int garage);
  void SetBg(int garage, bool keepShown = false);
  void SwapItemImage(int car, int garage, bool isAnimation);
  void ReorderImages();
  void Celebrate(int full, int next);

  struct Shown {
    engine::Node* holder;
    std::string picture;
    engine::UiAnimation* animation;
  };
  engine::Node* garageRoot_ = nullptr;  // the background with its floors; the cars stand in floors_
  engine::Node* floors_ = nullptr;
  std::vector<Shown> _spawnImages;
  int shownGarage_ = -1;
  bool celebrating_ = false;
};

}  // namespace carpool
