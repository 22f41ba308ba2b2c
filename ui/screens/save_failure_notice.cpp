#include "ui/screens/save_failure_notice.h"

#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "ui/screens/gdpr_loading.h"
#include "persistence/save_record/save_writes.h"
#include "services/notices/notices.h"

namespace carpool {

void SaveFailureNotice::OnEnabled() {
  GetWorld().Service<SaveWrites>().StartedFailing.Subscribe(
      this, "notice", [this](const std::string&) { Tell(); });
}

void SaveFailureNotice::OnDisabled() {
  if (auto* writes = GetWorld().FindService<SaveWrites>()) writes->StartedFailing.Unsubscribe(this, "notice");
}

// A save that failed while the scene was being built (the first load's write) is told once
// the interface is up, not under a first start's privacy screens.
void SaveFailureNotice::OnStarted() {
  if (told_ || !GetWorld().Service<SaveWrites>().Failing()) return;
  const GDPRLoading* firstStart = GetWorld().Instance<GDPRLoading>();
  if (!firstStart || firstStart->Done()) {
    Tell();
    return;
  }
  GetWorld().Routines().When(this, [firstStart] { return firstStart->Done(); }, [this] {
    if (!told_) Tell();
  });
}

void SaveFailureNotice::Tell() {
  told_ = true;
  GetWorld().Service<Notices>().Show(kSaveFailedNotice, true);
}

}  // namespace carpool
