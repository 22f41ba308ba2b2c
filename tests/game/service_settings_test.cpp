// The player's folder's services.json: what it sets, and that a start reads it once for the
// services' addresses and the store's key alike, a scene built again keeping what was read.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "app/scene.h"
#include "app/service_settings.h"
#include "collection_shop/shop/in_app_manager.h"
#include "engine/core/world.h"
#include "frame/managers/scene_reload.h"
#include "support/test_world.h"

using namespace carpool;
using testing_support::TempDir;

namespace {

// Counts the openings of one file of a folder, as the kernel tells them.
class OpenWatch {
 public:
  OpenWatch(const std::filesystem::path& folder, std::string name) : name_(std::move(name)) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The closings too: the kernel merges an event into an identical one still unread.
    if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE);
  }
  ~OpenWatch() {
    if (fd_ >= 0) close(fd_);
  }
  bool Watching() const { return fd_ >= 0; }
  // The openings since the last call.
  int Opens() {
    alignas(inotify_event) char buffer[4096];
    int opens = 0;
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;)
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if ((event->mask & IN_OPEN) && event->len > 0 && name_ == event->name) ++opens;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    return opens;
  }

 private:
  std::string name_;
  int fd_ = -1;
};

}  // namespace

TEST(ServiceSettings, TheFileSetsEachServiceAndABadAddressIsLeftOutWithoutRepeatingIt) {
  TempDir dir;
  auto world = testing_support::MakeWorld(dir.Path());
  testing_support::WriteAll(dir / "services.json", R"({"analytics_url": "ftp://collector.example/in?key=SECRET-1",
    "remote_config_url": "https://config.example/tuning", "privacy_policy_url": "https://studio.example/privacy",
    "account_test_device_id": "device-7", "store_receipt_key": "the studio's own key"})");
  const ServiceSettings settings = ReadServiceSettings(dir.Path(), world->GetLog());
  EXPECT_EQ(settings.endpoints.analyticsUrl, "") << "not an http or https address";
  EXPECT_EQ(settings.endpoints.remoteConfigUrl, "https://config.example/tuning");
  EXPECT_EQ(settings.endpoints.accountUrl, "");
  EXPECT_EQ(settings.endpoints.privacyPolicyUrl, "https://studio.example/privacy");
  EXPECT_EQ(settings.endpoints.accountTestDeviceId, "device-7");
  EXPECT_EQ(settings.storeReceiptKey, "the studio's own key");
  const engine::Log& log = world->GetLog();
  EXPECT_TRUE(log.AnyContains("analytics_url is not an http or https address"));
  EXPECT_FALSE(log.AnyContains("SECRET-1")) << "the address is not repeated";

  testing_support::WriteAll(dir / "services.json", "[1, 2]");
  const ServiceSettings none = ReadServiceSettings(dir.Path(), world->GetLog());
  EXPECT_EQ(none.endpoints.privacyPolicyUrl, "");
  EXPECT_EQ(ReceiptKey(*world, none), "carpool-local-store-key") << "the shipped key";

  // A member of another kind than text is left out: a number is no device's id, true no key.
  testing_support::WriteAll(dir / "services.json", R"({"account_test_device_id": 7, "store_receipt_key": true})");
  const ServiceSettings wrongKinds = ReadServiceSettings(dir.Path(), world->GetLog());
  EXPECT_EQ(wrongKinds.endpoints.accountTestDeviceId, "");
  EXPECT_EQ(ReceiptKey(*world, wrongKinds), "carpool-local-store-key");
}

TEST(ServiceSettings, AStartReadsTheFileOnceForTheAddressesAndTheStoresKey) {
  TempDir dir;
  testing_support::WriteAll(dir / "services.json",
                            R"({"privacy_policy_url": "https://studio.example/privacy", "store_receipt_key": "the studio's own key"})");
  OpenWatch watch(dir.Path(), "services.json");
  ASSERT_TRUE(watch.Watching()) << std::strerror(errno);
  auto world = testing_support::MakeWorld(dir.Path());
  BuildGameScene(*world, SceneSetup{testing_support::ShippedAssets(), dir.Path(), true});
  EXPECT_EQ(watch.Opens(), 1);
  EXPECT_EQ(world->Service<ServiceEndpoints>().privacyPolicyUrl, "https://studio.example/privacy");
  ASSERT_NE(InAppManager::Instance(*world), nullptr);
  EXPECT_EQ(InAppManager::Instance(*world)->receiptKey, "the studio's own key");

  // The settings' reload builds the scene again from what the start read.
  world->Service<SceneReload>().Request();
  world->Step(1.0f / 60.0f);
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(world->Service<SceneReload>().Reloads(), 1);
  EXPECT_EQ(watch.Opens(), 0);
  ASSERT_NE(InAppManager::Instance(*world), nullptr);
  EXPECT_EQ(InAppManager::Instance(*world)->receiptKey, "the studio's own key");
  world->Quit();
}
