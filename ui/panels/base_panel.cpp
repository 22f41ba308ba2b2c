#include "ui/panels/base_panel.h"

#include "engine/core/node.h"
#include "ui/panels/ui_manager.h"

namespace carpool {

void BasePanel::OpenView() {
  if (popupView) popupView->SetActive(true);
  if (bg) bg->SetActive(true);
  if (auto* ui = UiManager::Instance(GetWorld())) ui->isPopupOpen = true;
}

void BasePanel::CloseView() {
  if (popupView) popupView->SetActive(false);
  if (bg) bg->SetActive(false);
  if (auto* ui = UiManager::Instance(GetWorld())) ui->isPopupOpen = false;
}

}  // namespace carpool
