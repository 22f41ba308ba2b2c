/*
 * Opening or closing a panel switches its content and its backdrop together, skipping whichever is
 * unset.
 */
#include "ui/panels/base_panel.h"

#include "engine/core/node.h"

namespace carpool {

void BasePanel::OpenView() {
  if (popupView) popupView->SetActive(true);
  if (bg) bg->SetActive(true);
}

void BasePanel::CloseView() {
  if (popupView) popupView->SetActive(false);
  if (bg) bg->SetActive(false);
}

}  // namespace carpool
