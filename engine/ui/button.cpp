#include "engine/ui/button.h"

namespace engine {

bool Button::Click() {
  if (!interactable || !onClick) return false;
  // A copy, so that the handler may replace onClick or destroy the button.
  auto handler = onClick;
  handler();
  return true;
}

}  // namespace engine
