// The remote configuration over HTTP: a JSON object of keys read as text, the new values
// current only once a fetch has ended well, and the old ones kept when it does not.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/world.h"
#include "engine/storage/json.h"
#include "services/remote_config/http_remote_config.h"
#include "support/loopback_server.h"

using carpool::HttpRemoteConfig;
using carpool::ParseRemoteValues;
using testing_support::LoopbackServer;

namespace {

constexpr const char* kTuning =
    R"({"useEasyPossibility":true,"timeThreshold":60.0,"remapOneColorChance":4.0,"remapTwoColorChance":3.0,"remapThreeColorChance":3.0,"bigFailTries":4,"bigFailRemapColorsAmount":3})";

// Fetches and steps frames until done; returns what done said.
std::optional<bool> FetchNow(engine::World& world, HttpRemoteConfig& config) {
  std::optional<bool> fetched;
  config.Fetch([&](bool ok) { fetched = ok; });
  // The reply crosses a real socket, so each frame also sleeps 2 ms: 1500 rounds give the server
  // at least 3 s. If done never runs, the result stays empty, which equals neither true nor false,
  // so a caller's check fails whichever answer it expects.
  for (int i = 0; i < 1500 && !fetched; ++i) {
    world.Step(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return fetched;
}

}  // namespace

TEST(RemoteValues, StringsReadAsTheirTextAndOtherValuesAsTheirJson) {
  // The string value loses one level of escaping, while the number and the nested object come back
  // as compact JSON text.
  const auto values = ParseRemoteValues(R"({"GameDifficulty":"{\"bigFailTries\":4}","n":5,"o":{"a":[1,true]}})");
  ASSERT_TRUE(values.has_value());
  EXPECT_EQ(values->at("GameDifficulty"), R"({"bigFailTries":4})");
  EXPECT_EQ(values->at("n"), "5");
  EXPECT_EQ(values->at("o"), R"({"a":[1,true]})");
  // The array, the quoted text and null are valid JSON but not objects; the other three do not
  // parse at all.
  for (const char* garbage : {"", "<html>502 Bad Gateway</html>", "[1,2]", "\"text\"", "{\"a\":", "null"})
    EXPECT_FALSE(ParseRemoteValues(garbage).has_value()) << garbage;
  EXPECT_FALSE(ParseRemoteValues(std::string(carpool::kMostRemoteConfigBytes + 1, ' ')).has_value());
}

TEST(HttpRemoteConfig, AFetchMakesTheServedValueCurrentAndAFailedOneKeepsTheLast) {
  LoopbackServer server;
  // Atomic because the server's handler reads it on another thread while the test changes it
  // between fetches.
  std::atomic<int> mode{0};  // 0 serves the tuning, 1 garbage, 2 an error status
  server.Routes().Get("/config", [&](const httplib::Request&, httplib::Response& res) {
    // The tuning travels as a string inside the object, so GetString must give back exactly the
    // text of kTuning.
    if (mode == 0) res.set_content(engine::CompactJson(engine::Json{{"GameDifficulty", kTuning}}), "application/json");
    if (mode == 1) res.set_content("<html>not json</html>", "text/html");
    if (mode == 2) res.status = 500;
  });
  server.Start();
  engine::World world({.seed = 1, .logToStderr = false});
  HttpRemoteConfig config(world, server.Url("/config"));
  EXPECT_FALSE(config.GetString("GameDifficulty").has_value());
  EXPECT_EQ(FetchNow(world, config), true);
  EXPECT_EQ(config.GetString("GameDifficulty"), kTuning);
  EXPECT_FALSE(config.GetString("Other").has_value());
  // Both failures follow the good fetch on the same config, so the tuning read afterwards can only
  // be the one kept from it.
  for (int failing : {1, 2}) {
    mode = failing;
    EXPECT_EQ(FetchNow(world, config), false) << failing;
    EXPECT_EQ(config.GetString("GameDifficulty"), kTuning) << "the last good values stay";
  }
}

TEST(HttpRemoteConfig, ADownServerOrAnAddressThatIsNotWebFetchesNothingAndSaysSoLater) {
  // Starting and then stopping the server yields a well-formed address where nothing listens any
  // more.
  LoopbackServer gone;
  gone.Start();
  const std::string url = gone.Url("/config");
  gone.Stop();
  engine::World world({.seed = 1, .logToStderr = false});
  HttpRemoteConfig down(world, url);
  EXPECT_EQ(FetchNow(world, down), false);
  HttpRemoteConfig notWeb(world, "file:///etc/passwd");
  bool answeredInside = false, answered = false;
  notWeb.Fetch([&](bool ok) {
    answered = true;
    EXPECT_FALSE(ok);
  });
  // Copied before any frame is stepped, so it would be true only if done had run inside Fetch; the
  // two frames after it must deliver the refusal.
  answeredInside = answered;
  world.StepFrames(2);
  EXPECT_FALSE(answeredInside) << "done never runs inside Fetch";
  EXPECT_TRUE(answered);
}
