/*
 * Runs the backend's dependency check beside the main thread and completes the start-up on the
 * main thread. The check reports only through the readiness flag or failedStatus_; the routine
 * registered in OnStarted watches both and then runs OnCheckEnded, which sends the held app
 * events, announces readiness and starts the remote configuration. A failed check ends the
 * sequence there, with early_ left unsent.
 */
#include "frame/managers/analytics_init.h"

#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "frame/managers/remote_config_manager.h"
#include "services/analytics/analytics.h"
#include "services/analytics/analytics_ready.h"

namespace carpool {

AnalyticsInit::~AnalyticsInit() { JoinCheck(); }

void AnalyticsInit::JoinCheck() {
  // Destroying a std::thread that is still joinable terminates the process, and the check writes
  // to this object, so it must end first. After one join joinable() is false, which lets
  // OnCheckEnded, OnDestroyed and the destructor all come here.
  if (check_.joinable()) check_.join();
}

void AnalyticsInit::OnCreated() {
  GetNode().SetSurvivesSceneLoad(true);
  Analytics& analytics = GetWorld().Service<Analytics>();
  AnalyticsReadiness& readiness = GetWorld().Service<AnalyticsReadiness>();
  // The check touches only the backend's own files and the flags.
  auto check = [this, &analytics, &readiness] {
    const AnalyticsStatus status = analytics.CheckDependencies();
    if (status == AnalyticsStatus::Available)
      readiness.MarkReady();
    else
      failedStatus_.store(static_cast<int>(status));
  };
#ifdef __EMSCRIPTEN__
  check();  // the page has one thread; the check reads only the backend's own files
#else
  check_ = std::thread(check);
#endif
}

void AnalyticsInit::OnStarted() {
  AnalyticsReadiness& readiness = GetWorld().Service<AnalyticsReadiness>();
  if (readiness.IsReady()) return;
  // Watching the flag alone would leave a failed check waiting forever and unreported.
  GetWorld().Routines().When(this, [this, &readiness] { return readiness.FlagSet() || Failed(); }, [this] { OnCheckEnded(); });
}

void AnalyticsInit::OnCheckEnded() {
  JoinCheck();
  engine::Log& log = GetWorld().GetLog();
  if (Failed()) {
    // Nothing more starts: early events stay here, the remote configuration never starts.
    log.Error(fmt::format("Analytics could not start: {}", AnalyticsStatusName(static_cast<AnalyticsStatus>(failedStatus_.load()))));
    return;
  }
  log.Info("Analytics initialised");
  if (isDubg) log.Info("Analytics: detailed logging on");
  Analytics& analytics = GetWorld().Service<Analytics>();
  for (const std::string& name : early_) analytics.LogEvent(name);
  early_.clear();
  AnalyticsReadiness& readiness = GetWorld().Service<AnalyticsReadiness>();
  readiness.Announce();
  // The remote value is asked for only now (the manager does it once per run).
  if (RemoteConfigManager* remote = RemoteConfigManager::Instance(GetWorld())) {
    log.Info("Remote configuration starts");
    remote->InitializeRemoteConfig();
  } else {
    log.Error("Analytics is ready, but the scene has no RemoteConfigManager to start");
  }
}

bool AnalyticsInit::IsReady() const { return GetWorld().Service<AnalyticsReadiness>().IsReady(); }

bool AnalyticsInit::WaitForCheck(double seconds) const {
  const AnalyticsReadiness& readiness = GetWorld().Service<AnalyticsReadiness>();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
  // The result is looked at before the deadline, so a check that has already ended gives true even
  // when seconds is 0.
  while (!readiness.FlagSet() && !Failed()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void AnalyticsInit::LogEvent(const std::string& str) {
  if (IsReady()) {
    GetWorld().Service<Analytics>().LogEvent(str);
    return;
  }
  // With a limit of 64, the 64th early event is kept and the 65th is dropped; droppedEarly_ holds
  // the warning to one however many follow.
  if (early_.size() < kMostEarlyEvents) {
    early_.push_back(str);
  } else if (!droppedEarly_) {
    droppedEarly_ = true;
    GetWorld().GetLog().Warning(fmt::format("Analytics is not ready; app events past the first {} are dropped", kMostEarlyEvents));
  }
}

void AnalyticsInit::OnDestroyed() { JoinCheck(); }

}  // namespace carpool
