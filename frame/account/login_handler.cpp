#include "frame/account/login_handler.h"

#include <cstdio>
#include <optional>
#include <random>

#include <fmt/format.h>

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "engine/storage/files.h"
#include "engine/storage/storage.h"
#include "persistence/save_record/preference_keys.h"
#include "services/account/account.h"
#include "services/consent/consent.h"
#include "services/store/link_opener.h"

namespace carpool {
namespace {

// A random GUID in its standard lower-case form (version 4). Each install gets its own, so
// it comes from the system's entropy, not from the world's seeded random.
std::string NewGuid() {
  std::random_device device;
  std::uniform_int_distribution<int> nibble(0, 15);
  std::string text;
  constexpr const char* kDigits = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) text += '-';
    int value = nibble(device);
    if (i == 12) value = 4;                  // version 4: random
    if (i == 16) value = 8 | (value & 3);    // the RFC 4122 variant
    text += kDigits[value];
  }
  return text;
}

// The server's answer when it is one and says success; otherwise why not goes to the log.
// The server refuses in its answer's code, not its status: the code is read.
std::optional<ServerResponse> SuccessfulAnswer(engine::Log& log, const AccountAnswer& answer, const char* what) {
  if (!answer.Ok()) {
    log.Error(answer.transferred ? fmt::format("account: {} answered with status {}", what, answer.status) : answer.error);
    return std::nullopt;
  }
  auto response = ParseServerResponse(answer.body);
  if (!response) {
    log.Error(fmt::format("account: the {}'s answer is not a JSON object", what));
    return std::nullopt;
  }
  if (response->code != kAccountSuccess) {
    log.Error("Server Error: " + response->msg);
    return std::nullopt;
  }
  return response;
}

}  // namespace

std::string LoginHandler::PlayerName() const { return GetWorld().Service<engine::Storage>().Prefs().GetString(PrefKeys::ProfileName); }

// The profile keeps the avatar as its index (an int): sent as that number's text.
std::string LoginHandler::PlayerAvatar() const {
  return std::to_string(GetWorld().Service<engine::Storage>().Prefs().GetInt(PrefKeys::SelectedAvatar, 0));
}

std::string LoginHandler::GetUniqueIME() {
  engine::Preferences& prefs = GetWorld().Service<engine::Storage>().Prefs();
  std::string id = prefs.GetString(PrefKeys::UniqueID);
  if (id.empty()) {
    id = NewGuid();
    prefs.SetString(PrefKeys::UniqueID, id);
  }
  return id;
}

// The install's own id stands for the device on a platform that gives the game none.
MyData LoginHandler::RegistrationData() {
  const std::string id = GetUniqueIME();
  return {"dev", id, id, "googleplay", PlayerName(), PlayerAvatar(), appVersion, id, id};
}

MyData LoginHandler::LoginData() {
  const std::string id = dummyDeviceId.empty() ? GetUniqueIME() : dummyDeviceId;
  return {"dev", id, id, "googleplay", "", "", appVersion, "", ""};
}

void LoginHandler::SetDataV2(std::function<void()> done) {
  engine::World& world = GetWorld();
  std::weak_ptr<bool> alive = alive_;
  world.Service<Account>().PostLogin(AccountRequestJson(RegistrationData()), [&world, alive, done = std::move(done)](const AccountAnswer& answer) {
    if (alive.expired()) return;
    engine::Log& log = world.GetLog();
    if (SuccessfulAnswer(log, answer, "registration")) log.Info("Form upload complete!");
    if (done) done();
  });
}

void LoginHandler::FetchBackDataFromServer(std::function<void()> done) {
  engine::World& world = GetWorld();
  const MyData data = LoginData();
  engine::Log& out = world.GetLog();
  out.Info(data.platform_key);
  out.Info(data.game_version);
  out.Info(data.gamechannel_id);
  out.Info(data.device_id);
  std::weak_ptr<bool> alive = alive_;
  world.Service<Account>().PostLogin(AccountRequestJson(data), [this, &world, alive, done = std::move(done)](const AccountAnswer& answer) {
    if (alive.expired()) return;
    engine::Log& log = world.GetLog();
    if (const auto response = SuccessfulAnswer(log, answer, "login")) {
      // One line per value; the token stays out of the log.
      log.Info(fmt::format("Server Time: {}", response->serverTime));
      log.Info(fmt::format("velkoId: {}", response->data.velkoId));
      log.Info(fmt::format("batchNum: {}", response->data.batchNum));
      log.Info(fmt::format("tokenExpire: {}", response->data.tokenExpire));
      log.Info(fmt::format("rnAuth: {}", response->data.rnAuth));
      log.Info("ai: " + response->data.ai);
      KeepToken(response->data);
    }
    if (done) done();
  });
}

std::filesystem::path LoginHandler::TokenPath() const { return GetWorld().Service<engine::Storage>().PersistentFile(kAccountTokenFile); }

void LoginHandler::KeepToken(const DataObject& data) {
  const std::filesystem::path path = TokenPath();
  if (path.parent_path().empty()) return;  // no player's folder: nothing is kept
  engine::Json json = engine::Json::object();
  json["velkoId"] = data.velkoId;
  json["token"] = data.token;
  json["tokenExpire"] = data.tokenExpire;
  std::string error;
  if (!engine::WriteFileAtomic(path, engine::PrettyJson(json), &error, true, 0600))
    GetWorld().GetLog().Error("account: the login could not be kept: " + error);
}

// Its routines end with it; answers still on the way are dropped.
void LoginHandler::OnDestroyed() {
  alive_.reset();
  Singleton::OnDestroyed();
}

void LoginHandler::Show(engine::Node* node, bool shown) {
  if (node) node->SetActive(shown);
}

void LoginHandler::StartLoginCheck(std::function<void()> action) {
  engine::World& world = GetWorld();
  // Agreed before, though the first start was not marked done: nothing to ask, and nothing
  // that would ever run the action, so it runs now.
  if (world.Service<engine::Storage>().Prefs().GetInt(PrefKeys::IsPrivacyChecked) != 0) {
    world.Service<engine::Storage>().Prefs().SetInt(PrefKeys::IsFirstTimeInGame, 1);
    if (action) action();
    return;
  }
  _loadingAction = std::move(action);
  Show(privacyCanvas, true);
  Show(privacyPanel, true);
  if (isCheckNetwork && world.Service<Account>().IsConfigured()) SetUpInternetConnection();
}

void LoginHandler::AgreeClick() {
  engine::World& world = GetWorld();
  engine::Preferences& prefs = world.Service<engine::Storage>().Prefs();
  prefs.SetInt(PrefKeys::IsPrivacyChecked, 1);
  prefs.SetInt(PrefKeys::IsFirstTimeInGame, 1);
  Show(privacyPanel, false);
  Show(privacyCanvas, false);
  checking_ = false;
  world.Routines().CancelOwner(this);
  if (auto action = std::move(_loadingAction)) action();
  world.Service<Consent>().RequestInfoUpdate();
  world.Service<Consent>().Record(true);
}

void LoginHandler::RetryClick() { Show(noConnectionPanel, false); }

void LoginHandler::OpenUrl(const std::string& url) { GetWorld().Service<LinkOpener>().Open(url); }

void LoginHandler::SetUpInternetConnection() {
  if (checking_) return;
  checking_ = true;
  Ping();
}

// The ping gives up after a second of its own; the check waits the second and, in a run
// faster than real time, for the ping's verdict too.
void LoginHandler::Ping() {
  engine::World& world = GetWorld();
  auto answered = std::make_shared<std::optional<bool>>();
  world.Service<Account>().Ping([answered](bool ok) { *answered = ok; });
  world.Routines().Delay(this, 1.0f, [this, answered] {
    GetWorld().Routines().When(this, [answered] { return answered->has_value(); }, [this, answered] { AfterPing(**answered); });
  }, engine::TimeBase::Real);
}

void LoginHandler::AfterPing(bool answered) {
  if (!checking_) return;
  if (!answered) {
    Show(noConnectionPanel, true);
    Ping();
    return;
  }
  checking_ = false;
  Show(noConnectionPanel, false);
  const int checked = GetWorld().Service<engine::Storage>().Prefs().GetInt(PrefKeys::IsPrivacyChecked);
  GetWorld().GetLog().Info(std::to_string(checked) + "   ppcheck");
  if (checked == 0) Show(privacyPanel, true);
}

}  // namespace carpool
