#include "collection_shop/cars/car_collection_manager.h"

namespace carpool {

void CarCollectionManager::ShowPopup(std::string_view text, bool inMiddleOfScreen) {
  toast_ = {std::string(text), inMiddleOfScreen, GetWorld().Time().realTime};
  ++toastCount_;
  GetWorld().GetLog().Info("Toast: " + toast_.text);
}

const Toast* CarCollectionManager::CurrentToast() const {
  if (toastCount_ == 0 || GetWorld().Time().realTime - toast_.shownAt > toastSeconds) return nullptr;
  return &toast_;
}

}  // namespace carpool
