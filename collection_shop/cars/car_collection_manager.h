#pragma once
// The car collection. Its toast is the game's notice service: ShowPopup hands the line on.
#include <string_view>

#include "frame/managers/singleton.h"

namespace carpool {

class CarCollectionManager : public Singleton<CarCollectionManager> {
 public:
  using Singleton::Singleton;

  int currentGarageIndex = 0;

  // Shows a one-line notice ("Space is full!") through the notice service.
  void ShowPopup(std::string_view text, bool inMiddleOfScreen);

 protected:
  void OnInit() override;
};

}  // namespace carpool
