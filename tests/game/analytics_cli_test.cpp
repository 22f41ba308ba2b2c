// What a player's runs leave for the designers and the studio's collector: the events read
// back with `carpool --events`, a collector that fails at first, and a run killed mid-way.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/storage/json.h"
#include "engine/storage/storage.h"
#include "persistence/save_record/save_data.h"
#include "services/analytics/event_queue.h"
#include "support/loopback_server.h"
#include "support/test_world.h"

extern char** environ;

using carpool::AnalyticsEvent;
using testing_support::LoopbackServer;
using testing_support::ReadAll;
using testing_support::TempDir;

namespace {

struct GameRun {
  int exitCode = -1;
  int signal = 0;
  std::string out, err;
};

// Starts the game with `args` in `dir`, its output in files there.
pid_t Start(const TempDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> all{CARPOOL_BINARY, "--data-dir", dir.Path().string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  const std::string out = (dir / "stdout.txt").string(), err = (dir / "stderr.txt").string();
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

GameRun Finish(const TempDir& dir, pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  GameRun run;
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.out = ReadAll(dir / "stdout.txt");
  run.err = ReadAll(dir / "stderr.txt");
  return run;
}

GameRun Game(const TempDir& dir, const std::vector<std::string>& args) { return Finish(dir, Start(dir, args)); }

// The events `carpool --events` prints for the player's folder.
std::vector<AnalyticsEvent> ReadBack(const TempDir& dir) {
  const GameRun run = Game(dir, {"--events"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<AnalyticsEvent> events;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    const auto json = engine::ParseJson(line);
    EXPECT_TRUE(json.has_value()) << line;
    if (!json) continue;
    const auto event = carpool::EventFromJson(*json);
    EXPECT_TRUE(event.has_value()) << line;
    if (event) events.push_back(*event);
  }
  return events;
}

// "service status name" of each event of `service`, in order.
std::vector<std::string> Of(const std::vector<AnalyticsEvent>& events, const std::string& service) {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (e.service == service) out.push_back(e.status.empty() ? e.name : e.status + " " + e.name);
  return out;
}

using Names = std::vector<std::string>;

// What a new player's first three levels report, service by service.
void ExpectFirstThreeLevels(const std::vector<AnalyticsEvent>& events) {
  // The menu's banner is one impression a run, however often the menu shows it.
  EXPECT_EQ(Of(events, "app"), (Names{"play_Scene", "ad_impression", "Level_1", "Level_2", "Level_3"}));
  EXPECT_EQ(Of(events, "attribution"), (Names{"level_Complete_1", "level_Complete_2", "level_Complete_3"}));
  EXPECT_EQ(Of(events, "progression"), (Names{"start Level_1", "complete Level_1", "start Level_2", "complete Level_2",
                                              "start Level_3", "complete Level_3"}));
}

// A collector on 127.0.0.1 that answers by a script: the statuses of its first requests,
// then 200 acknowledging every event of the batch. It keeps what it acknowledged.
class Collector {
 public:
  explicit Collector(std::vector<int> firstStatuses = {}) : script_(std::move(firstStatuses)) {
    server_.Routes().Post("/collect", [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
    server_.Start();
  }
  std::string Url() const { return server_.Url("/collect?key=SECRET-KEY-42"); }
  // Before answering the first batch that carries the progression event `status name`, kill
  // the game with SIGKILL, once: that batch is in flight, the earlier ones are acknowledged.
  void KillOnEvent(const std::string& status, const std::string& name, pid_t* game) {
    std::lock_guard lock(mutex_);
    killStatus_ = status;
    killName_ = name;
    game_ = game;
  }
  std::vector<AnalyticsEvent> Acknowledged() const {
    std::lock_guard lock(mutex_);
    return acknowledged_;
  }
  int Requests() const { return requests_; }
  bool KeyArrived() const { return keyArrived_; }

 private:
  void Answer(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    const int number = ++requests_;
    keyArrived_ = keyArrived_ || req.get_param_value("key") == "SECRET-KEY-42";
    if (number <= static_cast<int>(script_.size()) && script_[number - 1] != 200) {
      res.status = script_[number - 1];
      return;
    }
    const auto body = engine::ParseJson(req.body);
    std::vector<AnalyticsEvent> batch;
    if (body && body->contains("events"))
      for (const auto& item : (*body)["events"])
        if (auto event = carpool::EventFromJson(item)) batch.push_back(*event);
    const bool killer = std::any_of(batch.begin(), batch.end(), [&](const AnalyticsEvent& e) {
      return !killName_.empty() && e.service == "progression" && e.status == killStatus_ && e.name == killName_;
    });
    if (killer && game_ && *game_ > 0) {
      kill(*game_, SIGKILL);
      killName_.clear();  // once: the next run resends the batch
      res.status = 500;
      return;
    }
    engine::Json accepted = engine::Json::array();
    for (const AnalyticsEvent& event : batch) {
      accepted.push_back(event.id);
      acknowledged_.push_back(event);
    }
    res.set_content(engine::CompactJson(engine::Json{{"accepted", accepted}}), "application/json");
  }

  LoopbackServer server_;
  mutable std::mutex mutex_;
  std::vector<int> script_;
  std::vector<AnalyticsEvent> acknowledged_;
  std::atomic<int> requests_{0};
  std::atomic<bool> keyArrived_{false};
  std::string killStatus_, killName_;
  pid_t* game_ = nullptr;
};

// Every id from 1 to the highest, each once.
void ExpectEachIdOnce(const std::vector<AnalyticsEvent>& events) {
  std::map<int64_t, int> seen;
  for (const auto& e : events) ++seen[e.id];
  for (const auto& [id, times] : seen) EXPECT_EQ(times, 1) << "event " << id << " acknowledged " << times << " times";
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.begin()->first, 1);
  EXPECT_EQ(static_cast<size_t>(seen.rbegin()->first), seen.size()) << "an id is missing: an event was lost";
}

}  // namespace

TEST(AnalyticsCli, ANewPlayersFirstLevelsReadBackInOrderAndAReturnAddsNoSceneEntry) {
  TempDir dir;
  const GameRun first = Game(dir, {"--headless", "--autoplay", "3"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const auto events = ReadBack(dir);
  ExpectFirstThreeLevels(events);
  for (size_t i = 1; i < events.size(); ++i) EXPECT_LT(events[i - 1].id, events[i].id);

  const GameRun second = Game(dir, {"--headless", "--autoplay", "1"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const auto after = ReadBack(dir);
  EXPECT_EQ(Of(after, "app"), (Names{"play_Scene", "ad_impression", "Level_1", "Level_2", "Level_3", "ad_impression", "Level_4"}));
  EXPECT_EQ(Of(after, "progression").back(), "complete Level_4");
}

TEST(AnalyticsCli, ACollectorThatFailsTwiceGetsEveryEventOnceAndTheKeyIsNeverLogged) {
  TempDir dir;
  Collector collector({500, 500});
  const GameRun run = Game(dir, {"--headless", "--autoplay", "3", "--analytics-url", collector.Url()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_GE(collector.Requests(), 3);
  EXPECT_TRUE(collector.KeyArrived()) << "the address is used as given";
  const auto acknowledged = collector.Acknowledged();
  ExpectEachIdOnce(acknowledged);
  ExpectFirstThreeLevels(acknowledged);
  EXPECT_TRUE(ReadBack(dir).empty()) << "acknowledged events leave the queue";
  // The failures are told, without the key.
  EXPECT_NE(run.err.find("status 500"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("SECRET-KEY-42"), std::string::npos) << run.err;
  EXPECT_EQ(ReadAll(dir / "carpool.log").find("SECRET-KEY-42"), std::string::npos);
}

TEST(AnalyticsCli, AGameKilledMidRunLosesNothingAndResendsNothingAcknowledged) {
  TempDir dir;
  Collector collector;
  pid_t game = 0;
  // The kill comes once the last level's report is queued: a kill between a won level's save
  // and its report would lose the report whatever the queue does, and the moment a request
  // arrives depends on the machine's load.
  collector.KillOnEvent("complete", "Level_3", &game);
  game = Start(dir, {"--headless", "--autoplay", "3", "--analytics-url", collector.Url()});
  const GameRun killed = Finish(dir, game);
  ASSERT_EQ(killed.signal, SIGKILL) << "the collector killed the game mid-run: " << killed.out << killed.err;
  const size_t before = collector.Acknowledged().size();
  EXPECT_GT(before, 0u);

  const GameRun restart = Game(dir, {"--headless", "--autoplay", "2", "--analytics-url", collector.Url()});
  ASSERT_EQ(restart.exitCode, 0) << restart.err;
  const auto acknowledged = collector.Acknowledged();
  EXPECT_GT(acknowledged.size(), before);
  ExpectEachIdOnce(acknowledged);
  EXPECT_TRUE(ReadBack(dir).empty());
  // Every level won in either run was reported once, with the one scene entry.
  const auto app = Of(acknowledged, "app");
  EXPECT_EQ(std::count(app.begin(), app.end(), "play_Scene"), 1);
  int lastWon = 0;
  if (std::sscanf(restart.out.substr(restart.out.rfind("level: ")).c_str(), "level: %d", &lastWon) == 1) --lastWon;
  ASSERT_GE(lastWon, 2);
  for (int level = 1; level <= lastWon; ++level) {
    const std::string name = "Level_" + std::to_string(level);
    EXPECT_EQ(std::count(app.begin(), app.end(), name), 1) << name;
  }
}

// The difficulty tuning from the studio's server, over real HTTP: a served bigFailTries of 4
// reaches the save and the level build; a server that answers garbage or is gone leaves the
// game on the default tuning ("Get Default Data"), and it plays on.
TEST(RemoteConfigCli, TheServedTuningIsKeptAndABadOrMissingServerFallsBackToTheDefaults) {
  LoopbackServer server;
  std::atomic<bool> garbage{false};
  server.Routes().Get("/config", [&](const httplib::Request&, httplib::Response& answer) {
    if (garbage)
      answer.set_content("<html>not a configuration</html>", "text/html");
    else
      answer.set_content(R"({"GameDifficulty": "{\"bigFailTries\": 4}"})", "application/json");
  });
  server.Start();
  const std::string url = server.Url("/config");
  {
    // The answer races the headless game, which plays far faster than real time: level 1
    // starts before it is in. A run in which it came after the last level's build (a loaded
    // machine) is played again in a fresh folder.
    std::string log;
    std::optional<engine::Json> save;
    for (int attempt = 0; attempt < 5; ++attempt) {
      TempDir dir;
      const GameRun run = Game(dir, {"--headless", "--remote-config-url", url, "--autoplay", "3"});
      ASSERT_EQ(run.exitCode, 0) << run.err;
      log = ReadAll(dir / "carpool.log");
      save = engine::ParseJson(ReadAll(dir / "SavedGame.json"));
      if (log.find("bigFailTries     4") != std::string::npos) break;
    }
    ASSERT_TRUE(save.has_value());
    const auto tuning = engine::ParseJson((*save)["GameDifficulty"].get<std::string>());
    ASSERT_TRUE(tuning.has_value()) << (*save)["GameDifficulty"];
    EXPECT_EQ((*tuning)["bigFailTries"], 4);
    EXPECT_NE(log.find("bigFailTries     4"), std::string::npos) << "a level build uses it";
  }
  garbage = true;
  for (const std::string& address : {url, std::string("http://127.0.0.1:1/config")}) {
    // As above, a run that ended before the failed answer came is played again.
    GameRun run;
    std::string log;
    for (int attempt = 0; attempt < 5 && log.find("Get Default Data") == std::string::npos; ++attempt) {
      TempDir dir;
      run = Game(dir, {"--headless", "--remote-config-url", address, "--autoplay", "3"});
      EXPECT_EQ(run.exitCode, 0) << address << "\n" << run.err;
      EXPECT_NE(run.out.find("level 1: won"), std::string::npos) << "the game plays on";
      log = ReadAll(dir / "carpool.log");
    }
    EXPECT_NE(log.find("Get Default Data"), std::string::npos) << address;
  }
}

namespace {

int Preference(const TempDir& dir, const char* key) {
  auto world = testing_support::MakeWorld(dir.Path());
  return world->Service<engine::Storage>().Prefs().GetInt(key, 0);
}

// The parameter `key` of `event`, or empty.
std::string Param(const AnalyticsEvent& event, const std::string& key) {
  for (const auto& [k, v] : event.params)
    if (k == key) return v;
  return {};
}

}  // namespace

// Level 12 lost on purpose: a video that plays continues it and is counted once; without one
// the player is told, nothing is counted, and the continue is paid in coins; a video that
// closes before it pays counts nothing, and the level is given up and won on a new try.
TEST(AnalyticsCli, ALevelLostOnPurposeGoesOnByVideoAndOnlyAWatchedVideoCounts) {
  struct Case {
    const char* ads;
    const char* line;
    int watched;
    bool told;  // "Ad not available"
  };
  for (const Case& c : {Case{"available", "level 12: lost on purpose; continued by video\n", 1, false},
                        Case{"none", "level 12: lost on purpose; no video, continued for 100 coins\n", 0, true},
                        Case{"no-reward-close", "level 12: lost on purpose; the video did not pay\n", 0, false}}) {
    SCOPED_TRACE(c.ads);
    TempDir dir;
    const GameRun run = Game(dir, {"--headless", "--ads", c.ads, "--autoplay", "12", "--lose-level", "12"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("level 12: won in "), std::string::npos) << "the level is still won";
    EXPECT_NE(run.out.find("\nlevel: 13 coins: "), std::string::npos) << "the last line keeps its form: " << run.out;
    EXPECT_EQ(Preference(dir, "rv_watch"), c.watched);
    const auto events = ReadBack(dir);
    const Names app = Of(events, "app"), attribution = Of(events, "attribution");
    EXPECT_EQ(std::count(app.begin(), app.end(), "rv_watch_1"), c.watched);
    EXPECT_EQ(std::count(attribution.begin(), attribution.end(), "rv_watch_1"), c.watched);
    const bool told = ReadAll(dir / "carpool.log").find("Toast: Ad not available") != std::string::npos;
    EXPECT_EQ(told, c.told) << "the toast shows only when no video can play";
  }
}

// Every coin a run earns and spends reaches analytics: their sum is the balance it saved.
TEST(AnalyticsCli, TheCoinsEarnedAndSpentInARunAddUpToTheSavedBalance) {
  TempDir dir;
  // No video: the lost level is continued for coins, so the run spends as well as earns.
  const GameRun run = Game(dir, {"--headless", "--ads", "none", "--autoplay", "12", "--lose-level", "12"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  double earned = 0, spent = 0;
  int sinks = 0;
  for (const AnalyticsEvent& event : ReadBack(dir)) {
    if (event.service != "resource") continue;
    EXPECT_EQ(Param(event, "currency"), "coins");
    const double amount = std::stod(Param(event, "amount"));
    EXPECT_GT(amount, 0) << event.name;
    if (event.name == "Source") earned += amount;
    if (event.name == "Sink") {
      spent += amount;
      ++sinks;
    }
  }
  EXPECT_GE(sinks, 1) << "the continue was paid";
  const auto saved = engine::ParseJson(ReadAll(dir / "SavedGame.json"));
  ASSERT_TRUE(saved && saved->contains("Coins"));
  const double balance = (*saved)["Coins"]["value"].get<double>();
  EXPECT_DOUBLE_EQ(carpool::SaveData{}.Coins.value + earned - spent, balance);
  EXPECT_NE(run.out.find(fmt::format("coins: {} lives", static_cast<int>(balance))), std::string::npos) << run.out;
}
