// The first start: the privacy dialog and the loading screen's privacy panel come before
// anything else, agreeing is kept, and the ad network hears it; the account server (on
// 127.0.0.1) gets this install's registration and login and its answers are logged as told.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/front_end.h"
#include "app/scene.h"
#include "engine/platform/sdl_app.h"
#include "engine/render/render_system.h"
#include "engine/storage/json.h"
#include "engine/storage/storage.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "frame/account/login_handler.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/game_data.h"
#include "persistence/save_record/preference_keys.h"
#include "services/account/http_account.h"
#include "services/ads/advertising.h"
#include "services/ads/local_ad_network.h"
#include "services/consent/consent.h"
#include "services/consent/local_consent.h"
#include "services/store/link_opener.h"
#include "support/loopback_server.h"
#include "support/shell_fixture.h"
#include "support/test_world.h"
#include "ui/hud/level_hud.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/gdpr_loading.h"
#include "ui/screens/main_menu_ui.h"
#include "ui/screens/privacy_dialog.h"
#include "ui/screens/privacy_panel.h"

namespace {

using namespace carpool;
using testing_support::LoopbackServer;
using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;

// The whole game in `dir` as it starts there, with nothing agreed beforehand.
struct Start {
  explicit Start(const std::filesystem::path& dir) {
    world = testing_support::MakeWorld(dir);
    BuildGameScene(*world, SceneSetup{testing_support::ShippedAssets(), dir, true});
    world->Require<LevelHud>().SetScreen({540, 960});
    player = std::make_unique<AutoPlayer>(*world);
  }
  ~Start() {
    if (!world->HasQuit()) world->Quit();
  }
  PrivacyAndGDPRDialog& Dialog() const { return Screen<PrivacyAndGDPRDialog>(*world); }
  PrivacyPanel& Panel() const { return Screen<PrivacyPanel>(*world); }
  engine::Preferences& Prefs() const { return world->Service<engine::Storage>().Prefs(); }
  bool Logged(const std::string& text) const {
    const auto& lines = world->GetLog().Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const engine::LogLine& line) { return line.text.find(text) != std::string::npos; });
  }
  bool Done() const { return world->Require<GDPRLoading>().Done(); }
  // Steps frames, giving the web requests real time, until `done` (false after 10 s).
  bool Within(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      world->Step(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  std::unique_ptr<engine::World> world;
  std::unique_ptr<AutoPlayer> player;
};

TEST(Consent, AFreshFolderShowsTheDialogFirstAndPlayWaitsForTheTickedBox) {
  TempDir dir;
  Start game(dir.Path());
  game.player->Wait(0.5);
  EXPECT_FALSE(game.Dialog().popupView->ActiveSelf()) << "the splash comes first";
  ASSERT_TRUE(game.player->StepUntil([&] { return game.player->Reachable(game.Dialog()._CheckBox); }, 2));
  EXPECT_EQ(game.world->Require<UiManager>().GetCurrentPanel(), nullptr) << "no menu under the dialog";
  EXPECT_FALSE(game.world->Require<LevelManager>().isInGamePlay);

  // Unticked: play cannot be pressed and nothing is stored.
  EXPECT_FALSE(game.player->Press(game.Dialog()._BtnPlay));
  EXPECT_FALSE(game.Dialog().PlayEnabled());
  game.Dialog().onPlayClicked();  // even called directly
  EXPECT_FALSE(game.Prefs().HasKey(PrefKeys::PrivacyAccept));
  EXPECT_TRUE(game.Dialog().popupView->ActiveSelf());

  // The box and the line beside it toggle the same three pictures.
  struct Look {
    engine::Color play, box, line;
    bool tick;
  };
  auto look = [&] {
    return Look{game.Dialog()._BtnPlay->color, game.Dialog()._CheckBoxBackground->color, game.Dialog().agreeLabel->color,
                game.Dialog().checkMark->ActiveSelf()};
  };
  const Look off = look();
  ASSERT_TRUE(game.player->Press(game.Dialog()._CheckBox));
  const Look on = look();
  EXPECT_TRUE(game.Dialog().PlayEnabled());
  EXPECT_TRUE(on.tick);
  EXPECT_FALSE(off.tick);
  EXPECT_NE(on.play.g, off.play.g);
  EXPECT_NE(on.box.g, off.box.g);
  EXPECT_NE(on.line.r, off.line.r);
  ASSERT_TRUE(game.player->Press(game.Dialog()._BtnAgree));
  EXPECT_FALSE(game.Dialog().PlayEnabled()) << "the line unticks the box";
  EXPECT_FALSE(look().tick);
  EXPECT_EQ(look().play.g, off.play.g);
  ASSERT_TRUE(game.player->Press(game.Dialog()._BtnAgree));
  EXPECT_TRUE(game.Dialog().PlayEnabled());

  // The second page and back; the box stays as it was.
  ASSERT_TRUE(game.player->Press(game.Dialog().moreButton));
  EXPECT_TRUE(game.Dialog()._page2->ActiveSelf());
  EXPECT_FALSE(game.Dialog()._page1->ActiveSelf());
  ASSERT_TRUE(game.player->Press(game.Dialog().backButton));
  EXPECT_TRUE(game.Dialog()._page1->ActiveSelf());
  EXPECT_TRUE(game.Dialog().IsChecked());
  EXPECT_TRUE(game.Logged("setPage:False"));

  // The policy opens in the browser, and the log says which page.
  ASSERT_TRUE(game.player->Press(game.Dialog().policyButton));
  EXPECT_EQ(dynamic_cast<LoggedLinks&>(game.world->Service<LinkOpener>()).last, "https://carpool.example/privacy");
  EXPECT_TRUE(game.Logged("Opening the page https://carpool.example/privacy"));
}

TEST(Consent, AgreeingWritesTheThreeKeysTellsTheAdNetworkAndTheNextStartSkipsIt) {
  TempDir dir;
  {
    Start game(dir.Path());
    auto& ads = dynamic_cast<LocalAdNetwork&>(game.world->Service<Advertising>());
    ASSERT_TRUE(game.player->StepUntil([&] { return game.player->Reachable(game.Dialog()._CheckBox); }, 2));
    EXPECT_FALSE(ads.UserConsent().has_value());
    ASSERT_TRUE(game.player->Press(game.Dialog()._CheckBox));
    ASSERT_TRUE(game.player->Press(game.Dialog()._BtnPlay));
    EXPECT_EQ(game.Prefs().GetInt(PrefKeys::PrivacyAccept), 1);
    EXPECT_EQ(ads.UserConsent(), std::optional<bool>(true)) << "the dialog tells the network as it goes into the game";
    EXPECT_FALSE(game.Done()) << "the loading screen's privacy step comes next";

    ASSERT_TRUE(game.player->StepUntil([&] { return game.player->Reachable(game.Panel().agreeButton); }, 2));
    EXPECT_FALSE(game.Panel().noConnectionPanel->ActiveSelf()) << "no account server: nothing to be connected to";
    EXPECT_EQ(game.Prefs().GetInt(PrefKeys::IsPrivacyChecked), 0);
    ASSERT_TRUE(game.player->Press(game.Panel().agreeButton));
    EXPECT_EQ(game.Prefs().GetInt(PrefKeys::IsPrivacyChecked), 1);
    EXPECT_EQ(game.Prefs().GetInt(PrefKeys::IsFirstTimeInGame), 1);
    EXPECT_FALSE(game.Panel().privacyCanvas->ActiveSelf());
    EXPECT_TRUE(game.Done());
    EXPECT_EQ(dynamic_cast<LocalConsent&>(game.world->Service<Consent>()).InfoUpdates(), 1);
    EXPECT_TRUE(game.world->Service<Consent>().Accepted());
    // Then the start-up of every day: a new player is taken into level 1.
    EXPECT_TRUE(game.player->StepUntil([&] { return game.world->Require<LevelManager>().isInGamePlay; }, 2));
  }
  {
    Start again(dir.Path());
    EXPECT_FALSE(again.world->Require<UiManager>().waitForFirstStart);
    auto& ads = dynamic_cast<LocalAdNetwork&>(again.world->Service<Advertising>());
    EXPECT_EQ(ads.UserConsent(), std::optional<bool>(true)) << "the kept choice reaches this session's network";
    again.player->Wait(0.45);
    EXPECT_EQ(again.world->Require<UiManager>().GetCurrentPanel(), &Screen<MainMenuUI>(*again.world)) << "the menu at once, as every day";
    again.player->Wait(1.5);
    EXPECT_FALSE(again.Dialog().popupView->ActiveSelf());
    EXPECT_FALSE(again.Panel().privacyCanvas->ActiveSelf());
    EXPECT_TRUE(again.world->Require<LevelManager>().isInGamePlay);
    // A wipe of the preferences brings the consent back.
    again.Prefs().DeleteAll();
  }
  Start wiped(dir.Path());
  EXPECT_TRUE(wiped.world->Require<UiManager>().waitForFirstStart);
  EXPECT_TRUE(wiped.player->StepUntil([&] { return wiped.player->Reachable(wiped.Dialog()._CheckBox); }, 2));
}

// A start after the dialog was accepted but before the panel was: only the panel shows.
TEST(Consent, ADialogAcceptedEarlierLeavesOnlyThePrivacyPanel) {
  TempDir dir;
  {
    Start game(dir.Path());
    game.Prefs().SetInt(PrefKeys::PrivacyAccept, 1);
  }
  Start game(dir.Path());
  game.player->Wait(0.1);
  EXPECT_TRUE(game.Panel().privacyPanel->ActiveInHierarchy());
  EXPECT_FALSE(game.Dialog().popupView->ActiveSelf());
  EXPECT_TRUE(game.player->AcceptConsent());
  EXPECT_EQ(game.Prefs().GetInt(PrefKeys::IsFirstTimeInGame), 1);
}

// The panel agreed to but the first start not marked done (a store cut short between the two
// keys): nothing is asked again and the game starts.
TEST(Consent, APanelAgreedToEarlierIsNotAskedAgain) {
  TempDir dir;
  {
    Start game(dir.Path());
    game.Prefs().SetInt(PrefKeys::PrivacyAccept, 1);
    game.Prefs().SetInt(PrefKeys::IsPrivacyChecked, 1);
  }
  Start game(dir.Path());
  ASSERT_TRUE(game.world->Require<UiManager>().waitForFirstStart);
  EXPECT_TRUE(game.player->StepUntil([&] { return game.world->Require<LevelManager>().isInGamePlay; }, 2));
  EXPECT_FALSE(game.Panel().privacyCanvas->ActiveSelf());
  EXPECT_EQ(game.Prefs().GetInt(PrefKeys::IsFirstTimeInGame), 1);
}

TEST(ConsentPictures, AFreshFolderShowsTheConsentFirst) {
  engine::SdlApp::UseOffscreenDriver();
  TempDir dir;
  Start game(dir.Path());
  FrontEnd frontEnd(*game.world);
  std::string error;
  ASSERT_TRUE(frontEnd.Open({270, 480}, true, &error)) << error;
  ASSERT_TRUE(game.player->StepUntil([&] { return game.player->Reachable(game.Dialog()._CheckBox); }, 2));
  frontEnd.Render();
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(frontEnd.Renderer().ReadPixels(rgba, w, h));
  // The card's cream, the ribbon's blue and the greyed play button fill the middle of the screen.
  auto near = [](const uint8_t* p, engine::Color c) {
    return std::abs(p[0] - c.r * 255) < 14 && std::abs(p[1] - c.g * 255) < 14 && std::abs(p[2] - c.b * 255) < 14;
  };
  int card = 0, ribbon = 0, play = 0;
  for (int i = 0; i < w * h; ++i) {
    const uint8_t* p = &rgba[static_cast<size_t>(i) * 4];
    card += near(p, {0.97f, 0.95f, 0.90f, 1});
    ribbon += near(p, {0.16f, 0.47f, 0.93f, 1});
    play += near(p, PrivacyAndGDPRDialog::kOff);
  }
  EXPECT_GT(card, w * h / 4) << "the dialog's card covers much of the screen";
  EXPECT_GT(ribbon, w * h / 100);
  EXPECT_GT(play, w * h / 200) << "the play button shows, greyed";
}

// The account server on 127.0.0.1: every login request's body, and the answer to give.
struct AccountServer {
  AccountServer() {
    server.Routes().Post("/account/login", [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(mutex);
      bodies.push_back(request.body);
      contentTypes.push_back(request.get_header_value("Content-Type"));
      response.set_content(answer, "application/json");
    });
    server.Routes().Get("/", [](const httplib::Request&, httplib::Response& response) { response.set_content("up", "text/plain"); });
    server.Start();
  }
  std::vector<std::string> Bodies() {
    std::lock_guard lock(mutex);
    return bodies;
  }
  // "services.json" in `dir` naming this server, with `extra` members.
  void Configure(const std::filesystem::path& dir, const std::string& extra = "") const {
    WriteAll(dir / "services.json", R"({"account_url": ")" + server.Url("") + "\"" + extra + "}");
  }

  LoopbackServer server;
  std::mutex mutex;
  std::vector<std::string> bodies, contentTypes;
  std::string answer = R"({"data":{"velkoId":42,"batchNum":7,"token":"tok-9f8e7d-secret","tokenExpire":86400,"rnAuth":3,"ai":"x1"},)"
                       R"("code":1000,"serverTime":1767225600,"msg":""})";
};

// A first start agreed by tapping, up to the interface.
void FirstStartThrough(Start& game) {
  ASSERT_TRUE(game.player->AcceptConsent()) << "the first start never reached the interface";
}

std::string Body(const std::string& id, const std::string& nickname, const std::string& photo, const std::string& version, bool registration) {
  const std::string install = registration ? id : "";
  return R"({"platform_id":"dev","platform_key":")" + id + R"(","device_id":")" + id + R"(","gamechannel_id":"googleplay","nickname":")" +
         nickname + R"(","photo":")" + photo + R"(","game_version":")" + version + R"(","user_imei":")" + install + R"(","user_idfa":")" + install +
         "\"}";
}

TEST(AccountLogin, TheFirstStartRegistersAndLogsInWithThisInstallsOwnIdInTheRecordsOrder) {
  AccountServer server;
  TempDir dir;
  server.Configure(dir.Path());
  std::string firstId;
  {
    Start game(dir.Path());
    game.Prefs().SetInt(PrefKeys::SelectedAvatar, 3);
    FirstStartThrough(game);
    const std::string id = game.Prefs().GetString(PrefKeys::UniqueID);
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"))) << id;
    const GameSetting* setting = GameSetting::Instance(*game.world);
    ASSERT_NE(setting, nullptr);
    const std::string name = game.Prefs().GetString(PrefKeys::ProfileName);
    ASSERT_EQ(server.Bodies().size(), 2u);
    EXPECT_EQ(server.Bodies()[0], Body(id, name, "3", setting->version, true)) << "the registration; the avatar is its index";
    EXPECT_EQ(server.Bodies()[1], Body(id, "", "", setting->version, false)) << "the login";
    EXPECT_EQ(server.contentTypes[0], "application/json");
    EXPECT_TRUE(game.Logged("Form upload complete!"));
    for (const char* line : {"Server Time: 1767225600", "velkoId: 42", "batchNum: 7", "tokenExpire: 86400", "rnAuth: 3", "ai: x1"})
      EXPECT_TRUE(game.Logged(line)) << line;
    EXPECT_FALSE(game.Logged("tok-9f8e7d-secret")) << "the token never reaches the log";
    EXPECT_FALSE(ReadAll(dir / "carpool.log").find("tok-9f8e7d-secret") != std::string::npos);

    // The token is kept in the player's folder, for its owner's eyes only.
    const auto path = dir / kAccountTokenFile;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const auto kept = engine::ParseJson(ReadAll(path));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ((*kept)["token"], "tok-9f8e7d-secret");
    EXPECT_EQ((*kept)["tokenExpire"], 86400);
    firstId = id;
  }
  // The next start logs in again as the same install; a second install is another.
  {
    Start again(dir.Path());
    ASSERT_TRUE(again.player->AcceptConsent()) << "nothing to agree to; the login's answers are waited for";
    ASSERT_EQ(server.Bodies().size(), 4u);
    EXPECT_NE(server.Bodies()[3].find(firstId), std::string::npos);
  }
  TempDir other;
  server.Configure(other.Path());
  Start second(other.Path());
  FirstStartThrough(second);
  const std::string otherId = second.Prefs().GetString(PrefKeys::UniqueID);
  EXPECT_EQ(otherId.size(), 36u);
  EXPECT_NE(otherId, firstId);
  ASSERT_EQ(server.Bodies().size(), 6u);
  EXPECT_NE(server.Bodies()[5].find(otherId), std::string::npos);
  EXPECT_EQ(server.Bodies()[5].find(firstId), std::string::npos);
}

TEST(AccountLogin, AnyCodeButOneThousandIsAServerErrorAndNothingIsKept) {
  AccountServer server;
  server.answer = R"({"code":1001,"serverTime":1767225600,"msg":"device not allowed"})";
  TempDir dir;
  server.Configure(dir.Path());
  Start game(dir.Path());
  FirstStartThrough(game);
  const auto& lines = game.world->GetLog().Lines();
  const auto errors = std::count_if(lines.begin(), lines.end(), [](const engine::LogLine& line) {
    return line.level == engine::LogLevel::Error && line.text == "Server Error: device not allowed";
  });
  EXPECT_EQ(errors, 2) << "the registration reads the code too";
  EXPECT_FALSE(game.Logged("Form upload complete!"));
  EXPECT_FALSE(game.Logged("Server Time:"));
  EXPECT_FALSE(game.Logged("velkoId:"));
  EXPECT_FALSE(std::filesystem::exists(dir / kAccountTokenFile));
  EXPECT_TRUE(game.player->StepUntil([&] { return game.world->Require<LevelManager>().isInGamePlay; }, 2)) << "the game goes on";
}

TEST(AccountLogin, TheTestDeviceIdIsSentOnlyWhenTheSettingAsksForIt) {
  AccountServer server;
  TempDir dir;
  server.Configure(dir.Path(), R"(, "account_test_device_id": "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9")");
  Start game(dir.Path());
  FirstStartThrough(game);
  const std::string id = game.Prefs().GetString(PrefKeys::UniqueID);
  ASSERT_EQ(server.Bodies().size(), 2u);
  EXPECT_NE(server.Bodies()[0].find(R"("device_id":")" + id), std::string::npos) << "the registration is this install's";
  EXPECT_NE(server.Bodies()[1].find(R"("platform_key":"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9","device_id":"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9")"),
            std::string::npos)
      << server.Bodies()[1];
}

// A server that is gone: the connectivity check keeps the no-connection panel up, pinging
// every second; retry only hides it; the login fails in the log and the game goes on.
TEST(AccountLogin, AnUnreachableServerShowsNoConnectionUntilItAnswers) {
  TempDir dir;
  int port = 0;
  {
    LoopbackServer gone;
    gone.Start();
    port = gone.Port();
  }
  WriteAll(dir / "services.json", R"({"account_url": "http://127.0.0.1:)" + std::to_string(port) + "\"}");
  Start game(dir.Path());
  ASSERT_TRUE(game.player->StepUntil([&] { return game.Dialog().popupView->ActiveSelf(); }, 2));
  game.player->Press(game.Dialog()._CheckBox);
  game.player->Press(game.Dialog()._BtnPlay);
  EXPECT_TRUE(game.world->Require<LoginHandler>().CheckingConnection());
  ASSERT_TRUE(game.Within([&] { return game.Panel().noConnectionPanel->ActiveSelf(); }));
  EXPECT_FALSE(game.player->Reachable(game.Panel().agreeButton)) << "the no-connection panel covers the agreement";
  ASSERT_TRUE(game.player->Press(game.Panel().retryButton));
  EXPECT_FALSE(game.Panel().noConnectionPanel->ActiveSelf());
  const double retried = game.world->Time().realTime;
  EXPECT_TRUE(game.Within([&] { return game.Panel().noConnectionPanel->ActiveSelf(); })) << "the next failed ping shows it again";
  EXPECT_GE(game.world->Time().realTime - retried, 0.9) << "a ping a second";
  ASSERT_TRUE(game.player->Press(game.Panel().retryButton));
  ASSERT_TRUE(game.player->Press(game.Panel().agreeButton));
  EXPECT_FALSE(game.world->Require<LoginHandler>().CheckingConnection());
  ASSERT_TRUE(game.player->AcceptConsent());
  EXPECT_FALSE(game.Logged("Form upload complete!"));
}

TEST(AccountLogin, OnlyHttpsOrPlainHttpOnTheLoopbackAddressIsAnAccountServer) {
  struct Case {
    const char* url;
    bool taken;
  };
  for (const Case& c : {Case{"https://accounts.carpool.example", true}, Case{"HTTPS://accounts.carpool.example/base/", true},
                        Case{"http://127.0.0.1:8080", true}, Case{"http://127.0.0.1/base", true}, Case{"http://localhost:8080", false},
                        Case{"http://10.0.0.2", false}, Case{"http://127.0.0.1.evil.example", false}, Case{"http://accounts.carpool.example", false},
                        Case{"ftp://127.0.0.1", false}, Case{"127.0.0.1:8080", false},
                        Case{"http://127.0.0.1:8080@evil.example/", false}, Case{"http://127.0.0.1@evil.example", false},
                        Case{"http://player@127.0.0.1:8080/", true}})
    EXPECT_EQ(IsAccountUrl(c.url), c.taken) << c.url;
  engine::World world;
  EXPECT_EQ(HttpAccount(world, "https://accounts.carpool.example/base/").LoginUrl(), "https://accounts.carpool.example/base/account/login");
  EXPECT_FALSE(HttpAccount(world, "http://accounts.carpool.example").IsConfigured());
}

}  // namespace
