#include "collection_shop/cars/car_collection_manager.h"

#include "board/construction/level_maker.h"
#include "engine/core/world.h"
#include "services/notices/notices.h"

namespace carpool {

// The current garage's scenery surrounds every board.
void CarCollectionManager::OnInit() { GetWorld().Require<LevelMaker>().environmentIndex = currentGarageIndex; }

void CarCollectionManager::ShowPopup(std::string_view text, bool inMiddleOfScreen) {
  GetWorld().Service<Notices>().Show(text, inMiddleOfScreen);
}

}  // namespace carpool
