#include "ui/screens/gdpr_loading.h"

#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "engine/storage/storage.h"
#include "frame/account/login_handler.h"
#include "persistence/save_record/preference_keys.h"
#include "services/account/account.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/privacy_dialog.h"

namespace carpool {

bool GDPRLoading::Needed(engine::World& world, bool accountConfigured) {
  return !PrivacyAndGDPRDialog::isGDPRAgreed(world) || world.Service<engine::Storage>().Prefs().GetInt(PrefKeys::IsFirstTimeInGame) == 0 ||
         accountConfigured;
}

// The pictures are laid out by their rects, which already fill the screen whatever its shape.
void GDPRLoading::OnStarted() {
  // A start with nothing to agree to or log in to: the interface starts by itself.
  if (!ui->waitForFirstStart) {
    done_ = true;
    return;
  }
  if (PrivacyAndGDPRDialog::isGDPRAgreed(GetWorld()))
    LoadingStep();
  else
    GetWorld().Routines().Delay(this, splashSeconds, [this] { ShowDialog(); }, engine::TimeBase::Real);
}

void GDPRLoading::ShowDialog() {
  dialog->intoGame = [this] { LoadingStep(); };
  dialog->OpenView();
}

void GDPRLoading::LoadingStep() {
  if (GetWorld().Service<engine::Storage>().Prefs().GetInt(PrefKeys::IsFirstTimeInGame) != 0)
    Proceed();
  else
    login->StartLoginCheck([this] { Proceed(); });
}

// The device registers and logs in before the game starts; a failure is only logged.
void GDPRLoading::Proceed() {
  if (!GetWorld().Service<Account>().IsConfigured()) {
    StartInterface();
    return;
  }
  login->SetDataV2([this] { login->FetchBackDataFromServer([this] { StartInterface(); }); });
}

void GDPRLoading::StartInterface() {
  if (done_) return;
  done_ = true;
  ui->StartUp();
}

}  // namespace carpool
