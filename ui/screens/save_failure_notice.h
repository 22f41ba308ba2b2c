#pragma once
// Tells the player, once, when progress stops reaching the disk: a notice at the first failed
// save, or as soon as the interface is up when the failure came before it.
#include "engine/core/component.h"

namespace carpool {

inline constexpr const char* kSaveFailedNotice = "Progress could not be saved!";

class SaveFailureNotice : public engine::Component {
 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnStarted() override;

 private:
  void Tell();
  bool told_ = false;
};

}  // namespace carpool
