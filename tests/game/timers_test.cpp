// Named timers: end times on the local clock, kept as text in the save record.
#include <gtest/gtest.h>

#include "economy/timers/time_manager.h"
#include "persistence/save_record/save_data.h"
#include "support/test_world.h"

using namespace carpool;
using engine::DateTime;
using engine::TimeSpan;
using testing_support::MakeWorld;
using testing_support::TempDir;

namespace {

// A world at noon with a local offset of two hours, so timers in these tests start from 14:00
// local time. `dir` is declared before `world` and so is destroyed after it: the folder is still
// there while the world shuts down.
struct TimerWorld {
  TempDir dir;
  std::unique_ptr<engine::World> world = MakeWorld(dir.Path());
  TimeManager* timers = nullptr;

  TimerWorld() {
    world->Clock().Set(DateTime::FromCivil(2025, 3, 3, 12, 0, 0));
    world->Clock().SetLocalOffset(TimeSpan::FromHours(2));
    Start();
  }
  // Runs only after the clock is set. `timers` is a plain pointer to the component on the world's
  // node, so it must not be used once the world is gone.
  void Start() {
    timers = &world->CreateNode("time")->AddComponent<TimeManager>();
    timers->Init();
  }
};

}  // namespace

// A finished answer alone can't tell a timer that ended from one that was never started;
// IsTimerExist tells them apart.
TEST(Timers, UnknownTimersAreFinishedAndZeroWithAWarning) {
  TimerWorld t;
  EXPECT_TRUE(t.timers->IsTimerIsFinished("Nope"));
  EXPECT_FALSE(t.timers->IsTimerExist("Nope"));
  EXPECT_EQ(t.timers->GetTimer("Nope").ticks, 0);
  EXPECT_TRUE(t.world->GetLog().Contains("Timer with key Nope does not exist."));
}

TEST(Timers, AddTimerRestartsAndAddSecondsLengthensEvenAPassedTimer) {
  TimerWorld t;
  t.timers->AddTimer("Daily", 24);
  t.world->Clock().Advance(TimeSpan::FromHours(20));
  // Four hours are left here. The second call counts 24 hours from now; adding to the old end
  // would give 28.
  t.timers->AddTimer("Daily", 24);
  EXPECT_TRUE(t.world->GetLog().Contains("Timer with key Daily already exists. Updating its duration."));
  EXPECT_EQ(t.timers->GetTimer("Daily"), TimeSpan::FromHours(24));

  t.timers->AddTimerInSeconds("InfinityLivesTimer", 60);
  t.world->Clock().Advance(TimeSpan::FromMinutes(11));  // ended 10 minutes ago
  // The 60 seconds go onto the stored end, not onto the present time: ten minutes past becomes
  // nine minutes past. The timer stays finished, and GetTimer reports the negative rest instead of
  // stopping at zero.
  t.timers->AddTimerInSeconds("InfinityLivesTimer", 60);
  EXPECT_TRUE(t.timers->IsTimerIsFinished("InfinityLivesTimer"));
  EXPECT_EQ(t.timers->GetTimer("InfinityLivesTimer"), -TimeSpan::FromMinutes(9));

  t.timers->AddTimerInSeconds("Pack", 30);
  t.world->Clock().Advance(TimeSpan::FromSeconds(10));
  // 30 - 10 leaves 20 seconds, and 30 more make 50.
  t.timers->AddTimerInSeconds("Pack", 30);
  EXPECT_EQ(t.timers->GetTimer("Pack"), TimeSpan::FromSeconds(50));
  EXPECT_FALSE(t.timers->IsTimerIsFinished("Pack"));
}

TEST(Timers, StoredTextUsesTheLocalClockAndSurvivesARestart) {
  TimerWorld t;
  t.timers->AddTimerInSeconds("InfinityLivesTimer", 7509.25f);  // 2 h 5 min 9.25 s
  t.timers->AddTimer("Daily", 1);
  const std::string text = SaveData::Instance(*t.world).timers;
  // From 14:00:00 local, 2 h 5 min 9.25 s ends at 16:05:09.25, and the text drops the fraction.
  // Every entry, the last included, closes with a semicolon.
  EXPECT_EQ(text, "InfinityLivesTimer|2025-03-03 16:05:09;Daily|2025-03-03 15:00:00;");
  EXPECT_TRUE(t.world->GetLog().Contains("SaveTimer"));

  // The first world is still alive and was neither paused nor quit, so what this one reads from
  // the shared folder must have been written when the timers were added.
  auto world = MakeWorld(t.dir.Path());
  world->Clock().Set(DateTime::FromCivil(2025, 3, 3, 12, 0, 0));
  world->Clock().SetLocalOffset(TimeSpan::FromHours(2));
  auto& again = world->CreateNode("time")->AddComponent<TimeManager>();
  again.Init();
  ASSERT_EQ(again.Timers().size(), 2u);
  EXPECT_EQ(again.Timers()[0].second, DateTime::FromCivil(2025, 3, 3, 16, 5, 9)) << "cut to the second";
  EXPECT_EQ(TimeManager::FormatTimers(again.Timers()), text);
}

TEST(Timers, DamagedEntriesAreSkippedWithALogLine) {
  engine::Log log;
  log.SetEcho(false);
  const auto list = TimeManager::ParseTimers("A|2025-01-01 00:00:00;broken;B|2025-13-01 00:00:00;;A|2025-01-02 00:00:00;C|2026-02-03 04:05:06", &log);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].first, "A");
  EXPECT_EQ(list[0].second, DateTime::FromCivil(2025, 1, 2)) << "a name seen twice keeps the later time";
  EXPECT_EQ(list[1].first, "C");
  EXPECT_EQ(log.Count("Skipping a damaged timer entry: 'broken'"), 1u);
  EXPECT_TRUE(log.AnyContains("B|2025-13-01"));
  EXPECT_TRUE(TimeManager::ParseTimers("").empty());
}

// Texts no save of the game writes: each damaged entry is skipped alone, nothing throws.
TEST(Timers, EveryKindOfDamagedTextParsesToTheSoundEntriesOnly) {
  // Each row bends the form `name|yyyy-MM-dd HH:mm:ss` in one way or sits at its edge. Years run
  // from 0001 to 9999, and a sign, a fifth year digit or a trailing space spoils an entry.
  const struct {
    const char* text;
    size_t sound;  // entries kept
  } cases[] = {
      {"A|", 0},
      {"|", 0},
      {"A", 0},
      {";;;", 0},
      {"A|2025-02-29 00:00:00;", 0},  // no such day
      {"A|2024-02-29 00:00:00;", 1},
      {"A|0000-01-01 00:00:00;", 0},
      {"A|0001-01-01 00:00:00;B|9999-12-31 23:59:59;", 2},
      {"A|2025-01-01 24:00:00;", 0},
      {"A|2025-01-01 00:00:0x;", 0},
      {"A|+025-01-01 00:00:00;", 0},
      {"A|-025-01-01 00:00:00;", 0},
      {"A|2025-01-01T00:00:00;", 0},
      {"A|2025-01-01 00:00:00 ;", 0},
      {"A|2025-01-01 00:00:00|B;", 0},
      {"A|99999-01-01 00:00:00;", 0},
      {"A|2025-01-01 00:00:00", 1},  // the last semicolon missing
      {"|2025-01-01 00:00:00;", 1},   // a timer with an empty name
      {"\xff\xfe|2025-01-01 00:00:00;", 1},
  };
  for (const auto& c : cases) {
    engine::Log log;
    log.SetEcho(false);
    std::vector<std::pair<std::string, DateTime>> list;
    ASSERT_NO_THROW(list = TimeManager::ParseTimers(c.text, &log)) << c.text;
    EXPECT_EQ(list.size(), c.sound) << c.text;
    // Compares lists, not texts: a row without its last semicolon gets one when written, yet must
    // still give the same entries.
    EXPECT_EQ(TimeManager::ParseTimers(TimeManager::FormatTimers(list)), list) << c.text << ": written and read again";
  }
}

// A timer lengthened past the last second the text form can hold is kept at that second, and
// reads back; one before the first is kept at the first.
TEST(Timers, EndsPastTheTextFormsRangeAreKeptAtItsEdge) {
  // The folder outlives the inner block, so the second world can read the file the first one left.
  TempDir dir;
  {
    auto world = MakeWorld(dir.Path());
    // Set before Init, which takes its timers from the record.
    SaveData::Instance(*world).timers = "Far|9999-12-31 23:59:00;";
    auto& timers = world->CreateNode("time")->AddComponent<TimeManager>();
    timers.Init();
    // Only 59 seconds remain before the last second of year 9999, so thirty more days would need a
    // five-digit year.
    timers.AddTimerInSeconds("Far", 3600 * 24 * 30);
    EXPECT_EQ(SaveData::Instance(*world).timers, "Far|9999-12-31 23:59:59;");
  }
  // Tick zero is the start of year 1, so five ticks before it has no text form of its own.
  EXPECT_EQ(TimeManager::FormatTimers({{"Early", DateTime{-5}}}), "Early|0001-01-01 00:00:00;");
  auto world = MakeWorld(dir.Path());
  auto& again = world->CreateNode("time")->AddComponent<TimeManager>();
  again.Init();
  EXPECT_TRUE(again.IsTimerExist("Far"));
  EXPECT_FALSE(world->GetLog().AnyContains("damaged timer"));
}

// The member itself of the wrong kind: the save takes no timers and the game goes on.
TEST(Timers, ATimersMemberThatIsNoTextGivesNoTimers) {
  TempDir dir;
  // Written before the world is made, so that the save is loaded with an object where a text
  // belongs.
  testing_support::WriteAll(dir / "SavedGame.json", R"({"timers": {"InfinityLivesTimer": "2025-03-03 14:05:09"}})");
  auto world = MakeWorld(dir.Path());
  auto& timers = world->CreateNode("time")->AddComponent<TimeManager>();
  ASSERT_NO_THROW(timers.Init());
  EXPECT_TRUE(timers.Timers().empty());
  EXPECT_TRUE(world->GetLog().AnyContains("The save member timers holds"));
}

TEST(Timers, FormattedRemainingTimeAndExpiry) {
  // Two units are shown and the rest is cut, not rounded: 27 h 30 min gives 1d 3h, and 2 h 5 min
  // 40 s gives 2h 5m. Below an hour the minutes stay, even at zero.
  EXPECT_EQ(TimeManager::GetFormattedTimer(TimeSpan::FromMinutes(27 * 60 + 30)), "1d 3h");
  EXPECT_EQ(TimeManager::GetFormattedTimer(TimeSpan::FromSeconds(2 * 3600 + 5 * 60 + 40)), "2h 5m");
  EXPECT_EQ(TimeManager::GetFormattedTimer(TimeSpan::FromSeconds(59)), "0m 59s");

  TimerWorld t;
  t.timers->AddTimer("Short", 1);
  t.timers->AddTimer("Long", 5);
  t.world->Clock().Advance(TimeSpan::FromHours(1));
  // Exactly at its end a timer already counts as expired. UpdateTimers returns the expired names
  // and drops those timers, which is why removing Short afterwards only logs the warning.
  EXPECT_EQ(t.timers->UpdateTimers(), std::vector<std::string>{"Short"});
  t.timers->RemoveTimer("Short");
  EXPECT_TRUE(t.world->GetLog().Contains("Timer with key Short does not exist."));
  t.timers->RemoveTimer("Long");
  EXPECT_FALSE(t.timers->IsTimerExist("Long"));
}

TEST(Timers, PauseAndQuitWriteTheRecord) {
  TimerWorld t;
  // With no timers running, the pause must replace this text with an empty one, which shows that
  // the record is rebuilt from the live list.
  SaveData::Instance(*t.world).timers = "stale";
  t.world->NotifyPause(true);
  EXPECT_EQ(SaveData::Instance(*t.world).timers, "");
  t.timers->AddTimer("X", 1);
  // Adding the timer has already saved, so the file is deleted first; only Quit can then bring it
  // back.
  std::filesystem::remove(t.dir / "SavedGame.json");
  t.world->Quit();
  EXPECT_TRUE(std::filesystem::exists(t.dir / "SavedGame.json"));
}
