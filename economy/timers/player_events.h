#pragma once
#include "frame/managers/singleton.h"

namespace carpool {

class DailyReward;

// Starts the daily reward once the managers are set up.
class PlayerEvents : public Singleton<PlayerEvents> {
 public:
  using Singleton::Singleton;
  DailyReward* GetDailyReward() const { return dailyReward; }
  void SetDailyReward(DailyReward* reward) { dailyReward = reward; }

 protected:
  void OnInit() override;

 private:
  DailyReward* dailyReward = nullptr;
};

}  // namespace carpool
