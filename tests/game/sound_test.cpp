// The game's sounds and vibrations: the sound list, the mixer levels, the sound and
// vibration switches, what the vibrator is asked to do, where the game plays each sound,
// and what the executable logs and a player hears.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>

#include "app/scene.h"
#include "engine/audio/audio.h"
#include "engine/storage/preferences.h"
#include "frame/sound/sound_manager.h"
#include "persistence/save_record/preference_keys.h"
#include "services/vibration/vibration_modified.h"
#include "support/board_fixture.h"
#include "support/scoped_env.h"

using namespace carpool;
using testing_support::BoardWorld;
using testing_support::MakeWorld;
using testing_support::Passengers;
using testing_support::TempDir;
using testing_support::Vehicle;

namespace {

// A world with the game's services (sound list, sound files, vibrator) and no board.
struct SoundWorld {
  // Declared before the world, so it is destroyed after it and the folder outlasts the services
  // that use it.
  TempDir dir;
  std::unique_ptr<engine::World> world;
  // The callback can store preferences before the services are installed, which is how a test
  // starts the game with a choice already made.
  explicit SoundWorld(const std::function<void(engine::Preferences&)>& before = {}) {
    world = MakeWorld(dir.Path());
    if (before) before(Prefs());
    InstallServices(*world);
  }
  engine::Preferences& Prefs() { return world->Service<engine::Storage>().Prefs(); }
  SoundManager& Manager() { return world->Require<SoundManager>(); }
  engine::AudioMixer& Mixer() { return world->Service<engine::Audio>().Mixer(); }
  // The result of GetFloat is dereferenced directly, so the parameter must be one the mixer has.
  float Level(const char* parameter) { return *Mixer().GetFloat(parameter); }
  engine::Log& Log() { return world->GetLog(); }
  // Counts the lines that begin with the prefix: rfind with position 0 can match only at the very
  // start.
  size_t Lines(std::string_view prefix) {
    size_t n = 0;
    for (const auto& line : Log().Lines()) n += line.text.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
};

// The lines of a log that start with `prefix`.
std::vector<std::string> LinesStartingWith(const std::string& log, const std::string& prefix) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < log.size()) {
    size_t end = log.find('\n', at);
    // A last line without a line break still counts. Its end becomes the log's size, so the next
    // start lies past it and the loop stops.
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
    at = end + 1;
  }
  return out;
}

// Gives the names of the sounds in the order they were logged, so "sound: MainBGM" becomes
// "MainBGM". The mixer's "sound: volume" lines share the prefix and are left out.
std::vector<std::string> SoundsPlayed(const std::string& log) {
  std::vector<std::string> out;
  for (const auto& line : LinesStartingWith(log, "sound: "))
    if (line.rfind("sound: volume", 0) != 0) out.push_back(line.substr(7));
  return out;
}

size_t CountOf(const std::vector<std::string>& list, const std::string& item) {
  return static_cast<size_t>(std::count(list.begin(), list.end(), item));
}

// The executable, headless, on a data folder whose preferences are set first; its log.
struct GameRun {
  int exitCode = 0;
  std::string out;
  std::string log;
};
// Each run gets a folder of its own, so nothing stored by one run reaches the next. The log is
// read before the folder's owner goes out of scope.
GameRun RunGame(const std::string& args, const std::vector<std::pair<const char*, int>>& prefs = {}) {
  TempDir dir;
  // Without preferences no store is created, which leaves the folder as a first start finds it.
  // Otherwise the store is destroyed at the end of this block, before the executable opens the
  // same file.
  if (!prefs.empty()) {
    engine::Preferences store;
    EXPECT_TRUE(store.Open(dir / "preferences.sqlite"));
    for (const auto& [key, value] : prefs) store.SetInt(key, value);
  }
  const std::string command = std::string(CARPOOL_BINARY) + " --headless --data-dir " + dir.Path().string() + " " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  GameRun run;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), n);
  // pclose returns once the game has exited, so the log read next is complete.
  run.exitCode = WEXITSTATUS(pclose(pipe));
  run.log = testing_support::ReadAll(dir / "carpool.log");
  return run;
}

}  // namespace

// --- The sound list ---

TEST(SoundSettings, TheShippedListGivesEverySoundItsClipGroupAndSource) {
  SoundWorld s;
  SoundManager& manager = s.Manager();
  // The loop below turns 0 to 7 into names, so a sound added to the list needs both numbers
  // raised.
  ASSERT_EQ(manager.Settings.Sounds.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    const auto name = static_cast<SoundName>(i);
    SCOPED_TRACE(SoundNameText(name));
    SoundSettings::Sound* sound = manager.Settings.Find(name);
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->source, nullptr);
    // Each source sits on its own node, named after its sound and placed directly under the
    // manager's node.
    EXPECT_EQ(sound->source->GetNode().Name(), SoundNameText(name));
    EXPECT_EQ(sound->source->GetNode().Parent(), &manager.GetNode());
    ASSERT_NE(sound->source->Clip(), nullptr);
    EXPECT_EQ(sound->source->Clip()->Name(), SoundNameText(name));
    ASSERT_NE(sound->source->Output(), nullptr);
    // The mixer group is found by the text of the sound's type, so the two spellings have to
    // agree.
    EXPECT_EQ(sound->source->Output()->name, SoundTypeText(sound->type));
    EXPECT_EQ(sound->source->Loop(), name == SoundName::MainBGM) << "only the music loops";
  }
  EXPECT_EQ(manager.Settings.Find(SoundName::Button)->source->Output()->name, "UI");
  EXPECT_EQ(manager.Settings.Find(SoundName::MainBGM)->source->Output()->name, "Music");
}

TEST(SoundSettings, EntriesReadByNameOrNumberAndUnknownOnesAreLeftOut) {
  TempDir assets;
  // Name 7 reads as CartLeave and vibration 2 as VibrationHeavy, the same as if they were spelled
  // out. The volume of 3 lies outside the range on purpose, and "Bell" is a name the game does not
  // know.
  testing_support::WriteAll(assets / "data/sounds.json", R"({
    "masterVolume": 0.75, "uiVolume": 0.5,
    "Sounds": [
      {"name": 7, "type": 0, "audioClip": "CartLeave.ogg", "m_volume": 3, "m_pitch": 1.5, "isVibration": true, "vibrationType": 2},
      {"name": "Bell", "audioClip": "Bell.ogg"},
      {"name": "Button", "type": "UI", "audioClip": "Missing.ogg", "vibrationType": "VibrationPop"}
    ]})");
  TempDir data;
  auto world = MakeWorld(data.Path(), assets.Path());
  const SoundSettings settings = SoundSettings::Load(*world);
  EXPECT_FLOAT_EQ(settings.masterVolume, 0.75f);
  EXPECT_FLOAT_EQ(settings.sfxVolume, 1.0f) << "a member not given keeps its default";
  EXPECT_FLOAT_EQ(settings.uiVolume, 0.5f);
  // Three entries less the unknown Bell leaves two, so Button moves up to index 1.
  ASSERT_EQ(settings.Sounds.size(), 2u);
  EXPECT_TRUE(world->GetLog().AnyContains("Bell"));
  const auto& cart = settings.Sounds[0];
  EXPECT_EQ(cart.name, SoundName::CartLeave);
  EXPECT_FLOAT_EQ(cart.volume(), 1.0f) << "the volume is kept within 0..1";
  EXPECT_FLOAT_EQ(cart.pitch(), 1.5f);
  EXPECT_EQ(cart.vibrationType, VibrationType::VibrationHeavy);
  EXPECT_EQ(settings.Sounds[1].type, SoundType::UI);
  EXPECT_EQ(settings.Sounds[1].vibrationType, VibrationType::VibrationPop);

  // The clip comes from the shipped sound folder; a missing one leaves the sound silent, said once.
  std::filesystem::create_directories(assets / "sounds");
  // The clip is put in place after the list was loaded and is still found, so reading the list
  // does not depend on the sound files.
  std::filesystem::copy_file(testing_support::ShippedAssets() / "sounds/CartLeave.ogg", assets / "sounds/CartLeave.ogg");
  SoundManager& manager = SoundManager::Create(*world, settings);
  ASSERT_NE(manager.Settings.Find(SoundName::CartLeave)->source->Clip(), nullptr);
  EXPECT_EQ(manager.Settings.Find(SoundName::Button)->source->Clip(), nullptr);
  EXPECT_TRUE(world->GetLog().AnyContains("Sound: Button has no clip (Missing.ogg)"));
  // Creating the manager applies the loaded levels: a master of 0.75 gives 0.75 * 80 - 80 = -20
  // dB.
  EXPECT_FLOAT_EQ(*world->Service<engine::Audio>().Mixer().GetFloat("volume"), -20.0f);
}

// --- Levels and the sound switch ---

TEST(SoundLevels, EachLevelBecomesDecibelsAndZeroSilencesItsGroup) {
  // The expected values follow level * 80 - 80, kept within -80 to 20. So 0.25 gives -60, while -1
  // would give -160 and stops at -80, and 2 would give 80 and stops at 20.
  struct Case {
    std::array<float, 4> levels;  // master, sfx, ui, music
    std::array<float, 4> dB;      // "volume", "sfx", "ui", "music"
  };
  // A level of 0 silences its group, rather than leaving it as it was.
  const Case cases[] = {
      {{1, 0.5f, 0, 1}, {0, -40, -80, 0}},
      {{0.5f, 1, 0.25f, 0}, {-40, 0, -60, -80}},
      {{0, 1, 1, 1}, {-80, 0, 0, 0}},
      {{1, -1, 2, 0.75f}, {0, -80, 20, -20}},
  };
  // One world serves all the cases, so each case also shows that new levels replace those of the
  // case before.
  SoundWorld s;
  const std::array<const char*, 4> parameters{"volume", "sfx", "ui", "music"};
  for (const Case& c : cases) {
    // Every group starts away from the value it should get.
    for (const char* p : parameters) s.Mixer().SetFloat(p, 5);
    s.Manager().Settings.SetVolume(c.levels[0], c.levels[1], c.levels[2], c.levels[3]);
    for (size_t i = 0; i < 4; ++i)
      EXPECT_FLOAT_EQ(s.Level(parameters[i]), c.dB[i]) << parameters[i] << " for levels " << c.levels[0] << ", "
                                                       << c.levels[1] << ", " << c.levels[2] << ", " << c.levels[3];
  }
  // Written by the second case, whose master level is 0.5.
  EXPECT_TRUE(s.Log().Contains("sound: volume -40 dB"));
}

TEST(SoundSwitch, MutingSilencesTheMasterAndHoldsTheMusicUntilSoundComesBack) {
  SoundWorld s;
  SoundManager& m = s.Manager();
  m.Settings.SetVolume(0.75f, 1, 1, 1);
  m.Play(SoundName::MainBGM);
  ASSERT_TRUE(m.IsPlaying(SoundName::MainBGM));
  // Cleared after the music's first start, so that the single MainBGM line counted at the end can
  // only come from its return.
  s.Log().ClearLines();

  // The mute is set through the Sound service and read from the manager, which shows that both act
  // on the same state.
  s.world->Service<Sound>().SetMute(true);
  EXPECT_TRUE(m.IsMute());
  EXPECT_FLOAT_EQ(s.Level("volume"), -80);
  EXPECT_TRUE(s.Log().Contains("sound: volume -80 dB"));
  EXPECT_FALSE(m.IsPlaying(SoundName::MainBGM));
  // Muted, nothing starts and nothing is logged; a level change keeps the master silent.
  m.Play(SoundName::CartLeave);
  EXPECT_FALSE(m.IsPlaying(SoundName::CartLeave));
  // A master of 1 would be 0 dB, but the mute wins as long as it lasts.
  m.Settings.SetVolume(1, 1, 1, 1);
  EXPECT_FLOAT_EQ(s.Level("volume"), -80);
  EXPECT_EQ(s.Lines("sound: CartLeave"), 0u);

  // Set while still muted, so the level has to be remembered: unmuting then gives -20 dB, not the
  // 0 dB of the call before.
  m.Settings.SetVolume(0.75f, 1, 1, 1);
  m.SetMute(false);
  EXPECT_FLOAT_EQ(s.Level("volume"), -20) << "back at the master level";
  EXPECT_TRUE(m.IsPlaying(SoundName::MainBGM)) << "the music picks up again";
  EXPECT_FALSE(m.IsPlaying(SoundName::CartLeave)) << "a one-shot asked for while muted is not played late";
  EXPECT_EQ(s.Lines("sound: MainBGM"), 1u);

  // Music stopped while muted stays stopped.
  m.SetMute(true);
  // Stopping has to cancel the pending return as well, or unmuting would bring back music that
  // nobody wants any more.
  m.Stop(SoundName::MainBGM);
  m.SetMute(false);
  EXPECT_FALSE(m.IsPlaying(SoundName::MainBGM));
}

TEST(SoundSwitch, TheStoredChoiceHoldsFromTheStart) {
  // The first start (nothing stored yet) and a start with the switch on play; a stored 0 mutes.
  for (const std::optional<int> stored : {std::optional<int>{}, std::optional<int>{1}, std::optional<int>{0}}) {
    // The choice is written before the services exist, so this tests what they read at the start,
    // not a later change.
    SoundWorld s([&](engine::Preferences& prefs) {
      if (stored) prefs.SetInt(PrefKeys::Sounds, *stored);
    });
    // An empty optional is not equal to 0, so with nothing stored the game starts with sound.
    const bool muted = stored == 0;
    SCOPED_TRACE(stored ? std::to_string(*stored) : "nothing stored");
    EXPECT_EQ(s.Manager().IsMute(), muted);
    EXPECT_EQ(s.world->Service<Sound>().IsMute(), muted);
    EXPECT_FLOAT_EQ(s.Level("volume"), muted ? -80.0f : 0.0f);
    // A muted start has to write the silent level to the log, while a start with sound must not.
    EXPECT_EQ(s.Log().Contains("sound: volume -80 dB"), muted);
    s.Manager().Play(SoundName::DragonPop);
    EXPECT_EQ(s.Manager().IsPlaying(SoundName::DragonPop), !muted);
    EXPECT_EQ(s.Lines("sound: DragonPop"), muted ? 0u : 1u);
  }
}

TEST(SoundPlay, VibratesByTheEntryUnlessVibrationIsOffAndAnUnlistedNameIsReported) {
  SoundWorld s;
  SoundManager& m = s.Manager();
  m.Play(SoundName::CartLeave);
  EXPECT_TRUE(m.IsPlaying(SoundName::CartLeave));
  EXPECT_EQ(s.Lines("sound: CartLeave"), 1u);
  // 60 ms is the length of VibrationMedium. The three values in the line are the milliseconds, the
  // strength and whether a running vibration is cancelled first.
  EXPECT_TRUE(s.Log().Contains("Vibrate (60, 255, False): Effect called"));

  s.Prefs().SetInt(PrefKeys::MuteVibration, 1);
  s.Log().ClearLines();
  // Stopped first, so that IsPlaying below can only be true because of the second Play.
  m.Stop(SoundName::CartLeave);
  m.Play(SoundName::CartLeave);
  EXPECT_TRUE(m.IsPlaying(SoundName::CartLeave)) << "the sound plays without its vibration";
  EXPECT_EQ(s.Lines("sound: CartLeave"), 1u);
  EXPECT_EQ(s.Lines("Vibrate ("), 0u);

  // The button carries no vibration whatever the switch.
  s.Prefs().SetInt(PrefKeys::MuteVibration, 0);
  s.Log().ClearLines();
  m.Play(SoundName::Button);
  EXPECT_EQ(s.Lines("Vibrate ("), 0u);

  // Relies on DragonPop being the first entry of the list. Once it is gone the name is still valid
  // but has no entry, so Play reports it and starts nothing.
  m.Settings.Sounds.erase(m.Settings.Sounds.begin());  // DragonPop
  m.Play(SoundName::DragonPop);
  EXPECT_TRUE(s.Log().Contains("Sound: DragonPop not found!"));
  EXPECT_EQ(s.Lines("sound: DragonPop"), 0u);
}

// --- The vibrator ---

TEST(Vibrator, StrengthFollowsWhatTheDeviceOffers) {
  // Each device below is a copy of this one with a single property changed, so a differing result
  // comes from that property.
  VibratorDevice recent;  // a recent version with amplitude control, the desktop's own
  VibratorDevice recentOwnDefault = recent;
  recentOwnDefault.defaultAmplitude = 180;
  VibratorDevice noControl = recent;
  noControl.hasAmplitudeControl = false;
  // Android's vibration effects with a strength came with API level 26, so 25 has to take the
  // legacy way, which knows only a duration.
  VibratorDevice legacy = recent;
  legacy.apiLevel = 25;
  VibratorDevice noVibrator = recent;
  noVibrator.hasVibrator = false;
  VibratorDevice noActivity = recent;
  noActivity.hasActivity = false;
  struct Case {
    const char* what;
    VibratorDevice device;
    int64_t ms;
    int amplitude;
    bool cancel;
    std::vector<std::string> lines;
  };
  // The strength is settled in steps: anything below 0 or above 255 becomes 255, and 0 becomes the
  // device's default but no less than 1. Without amplitude control a strength below 255 is
  // reported and then raised to 255. On the legacy way and without a vibrator, the line shows the
  // -1 that was asked for.
  const Case cases[] = {
      {"default strength", recent, 30, -1, false, {"Vibrate (30, 255, False): Effect called"}},
      {"a strength", recent, 30, 100, false, {"Vibrate (30, 100, False): Effect called"}},
      {"too strong", recent, 30, 300, false, {"Vibrate (30, 255, False): Effect called"}},
      {"below -1", recent, 30, -7, false, {"Vibrate (30, 255, False): Effect called"}},
      {"0: the platform's default, at least 1", recent, 30, 0, false, {"Vibrate (30, 1, False): Effect called"}},
      {"0: the platform's own default", recentOwnDefault, 30, 0, false, {"Vibrate (30, 180, False): Effect called"}},
      {"no amplitude control",
       noControl,
       30,
       100,
       false,
       {"Vibrate (30, 100, False): Device doesn't have Amplitude Control, but Amplitude was set",
        "Vibrate (30, 255, False): Effect called"}},
      {"no amplitude control, full strength", noControl, 80, 255, false, {"Vibrate (80, 255, False): Effect called"}},
      {"an old version", legacy, 30, -1, false, {"Vibrate (30, -1, False): Legacy called"}},
      {"cancel first", recent, 40, -1, true, {"Cancel (): Called", "Vibrate (40, 255, True): Effect called"}},
      {"no vibrator", noVibrator, 30, -1, false, {"Vibrate (30, -1, False): Device doesn't have Vibrator"}},
      {"no running app", noActivity, 30, -1, false, {"Vibrate (30, -1, False): Device doesn't have Vibrator"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    auto world = MakeWorld(dir.Path());
    // A new vibrator for each case, because the set-up is done once per object and its line must
    // come first.
    VibrationModified vibrator(*world, c.device);
    vibrator.Vibrate(c.ms, c.amplitude, c.cancel);
    std::vector<std::string> lines;
    for (const auto& line : world->GetLog().Lines()) lines.push_back(line.text);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Vibration component initialized");
    // Everything after the set-up line is compared as a whole, so an extra, missing or misplaced
    // line fails the case.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.lines);
    vibrator.Vibrate(c.ms, c.amplitude, c.cancel);
    EXPECT_EQ(world->GetLog().Count("Vibration component initialized"), 1u) << "set up once";
  }
}

TEST(Vibrator, PatternsHaveTheirLengthsAndTheLogLevelFiltersLines) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  VibrationModified vibrator(*world);
  const std::pair<VibrationType, int> lengths[] = {
      {VibrationType::VibrationLight, 30}, {VibrationType::VibrationMedium, 60}, {VibrationType::VibrationHeavy, 80},
      {VibrationType::VibrationPeak, 40},  {VibrationType::VibrationPop, 80},    {VibrationType::VibrationFail, 80},
      {VibrationType::VibrationSuccess, 80}};
  // The log is cleared each time because several patterns share a length; an 80 ms line left by an
  // earlier one would satisfy a later one.
  for (const auto& [type, ms] : lengths) {
    world->GetLog().ClearLines();
    vibrator.Vibrate(type);
    EXPECT_TRUE(world->GetLog().Contains("Vibrate (" + std::to_string(ms) + ", 255, False): Effect called"))
        << VibrationTypeText(type);
  }
  // 9 is not one of the patterns. It is reported and not counted, so the count stays at the seven
  // that ran.
  vibrator.Vibrate(static_cast<VibrationType>(9));
  EXPECT_TRUE(world->GetLog().Contains("Vibration not available"));
  EXPECT_EQ(vibrator.Count(), 7);

  VibratorDevice noControl;
  noControl.hasAmplitudeControl = false;
  VibrationModified quiet(*world, noControl);
  // Set before the first vibration, so the set-up line is filtered by this level too. A strength
  // of 100 without amplitude control normally adds a warning, which Info leaves out.
  quiet.logLevel = VibrationModified::LogLevel::Info;
  world->GetLog().ClearLines();
  quiet.Vibrate(30, 100, false);
  EXPECT_EQ(world->GetLog().Lines().size(), 2u) << "information only: the set-up and the effect, no warning";
  EXPECT_TRUE(world->GetLog().Contains("Vibrate (30, 255, False): Effect called"));
  quiet.logLevel = VibrationModified::LogLevel::Disabled;
  world->GetLog().ClearLines();
  quiet.Vibrate(30, 100, false);
  EXPECT_TRUE(world->GetLog().Lines().empty());
  // One vibration at Info and one at Disabled: the level decides what is written, not whether the
  // device vibrates.
  EXPECT_EQ(quiet.Count(), 2) << "it vibrates whatever it writes";
}

TEST(Vibrator, TheVibrationSwitchHoldsForDirectVibrationsToo) {
  // Coins landing and the moving star ask for 30 ms directly; with vibration off they are still.
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  VibrationModified vibrator(*world);
  // The switch is stored after the vibrator was made and still holds, so it is read when a
  // vibration is asked for and not kept from the start.
  world->Service<engine::Storage>().Prefs().SetInt(PrefKeys::MuteVibration, 1);
  vibrator.Vibrate(30);
  vibrator.Vibrate(30, 0, true);
  vibrator.Vibrate(VibrationType::VibrationSuccess);
  EXPECT_EQ(vibrator.Count(), 0);
  // With vibration off the call ends before anything is written: no set-up line, and no cancel
  // line for the second call.
  EXPECT_TRUE(world->GetLog().Lines().empty());
  world->Service<engine::Storage>().Prefs().SetInt(PrefKeys::MuteVibration, 0);
  vibrator.Vibrate(30);
  EXPECT_EQ(vibrator.Count(), 1);
  EXPECT_TRUE(world->GetLog().Contains("Vibrate (30, 255, False): Effect called"));
}

// --- Where the board plays its sounds ---

TEST(BoardSounds, ATapPlaysPopOrFailAndAFullVehicleLeavesWithItsSound) {
  BoardWorld b;
  // A red four-seater with a blue six-seater across its way; the red passengers queue first.
  b.Build(Vehicle(0, 0, 0, 0, 3) + "," + Vehicle(1, 0, 3, 90, 2), Passengers(3, 4) + "," + Passengers(2, 6));
  // Lets the board settle first, so the lines cleared and counted below belong to the taps alone.
  b.session->StepUntilIdle();
  engine::Log& log = b.world->GetLog();
  log.ClearLines();

  // Taps count from 1 while the vehicles above are built from 0, so tap 1 is the red vehicle.
  // Colour 3 is red with 4 passengers and 2 is blue with 6, which fills both vehicles exactly.
  b.session->Tap(1);  // blocked
  EXPECT_EQ(log.Count("sound: SelectFail"), 1u);
  EXPECT_EQ(log.Count("sound: DragonPop"), 0u);
  EXPECT_TRUE(log.Contains("Vibrate (80, 255, False): Effect called"));
  b.session->StepUntilIdle();

  b.session->Tap(2);
  // The counts run on from here without clearing: the second tap adds a pop and leaves the single
  // fail as it was.
  EXPECT_EQ(log.Count("sound: DragonPop"), 1u);
  EXPECT_EQ(log.Count("sound: SelectFail"), 1u);
  b.session->StepUntilIdle();
  b.session->Tap(1);  // free now
  EXPECT_EQ(log.Count("sound: DragonPop"), 2u);

  // The leaving sound comes on the frame the vehicle's last passenger sits and it sets off.
  BusMovement* red = b.Bus(1);
  // Although blue went out first, the first departure is red's, because the red passengers stand
  // ahead of the blue ones in the queue.
  ASSERT_TRUE(b.StepUntil([&] { return log.Count("sound: CartLeave") > 0; }));
  // StepUntil stops at the frame the sound appears, so the state and the seats are checked at that
  // very moment.
  EXPECT_EQ(red->busState, BusState::MoveToExitPoint);
  EXPECT_EQ(red->RemainingSeats(), 0);
  ASSERT_TRUE(b.StepUntil([&] { return b.session->GetOutcome() != Outcome::Undecided; }));
  // One for each vehicle, so the sound is not repeated while a vehicle drives away.
  EXPECT_EQ(log.Count("sound: CartLeave"), 2u);
  EXPECT_EQ(log.Count("sound: WinSound"), 0u) << "the board alone has no result panel";
}

// --- The executable ---

TEST(GameSounds, ALevelRunLogsEachSoundItPlays) {
  // A level on its own is the board without the menu: taps, departures, no music, no result panel.
  const GameRun run = RunGame("--level 1 --taps 3,1,2 --until-outcome");  // the guide's order
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_NE(run.out.find("outcome: won"), std::string::npos) << run.out;
  const auto played = SoundsPlayed(run.log);
  EXPECT_EQ(CountOf(played, "DragonPop"), 3u) << run.log;
  EXPECT_EQ(CountOf(played, "CartLeave"), 3u) << run.log;
  // Three pops and three departures make all six, which leaves no room for music, a button, a
  // failed tap or a win sound.
  EXPECT_EQ(played.size(), 6u) << run.log;
  // Comparing the whole list also shows that the level is written once and not repeated during the
  // run.
  EXPECT_EQ(LinesStartingWith(run.log, "sound: volume"), std::vector<std::string>{"sound: volume 0 dB"});
}

TEST(GameSounds, TheWholeGamePlaysMusicButtonsAndTheWinAndMutedPlaysNothing) {
  const GameRun heard = RunGame("--autoplay 1");
  ASSERT_EQ(heard.exitCode, 0);
  const auto played = SoundsPlayed(heard.log);
  ASSERT_FALSE(played.empty()) << heard.log;
  EXPECT_EQ(played.front(), "MainBGM") << "the music starts with the menu";
  // Started once for the whole run: going from the menu to the level must not start the music
  // again.
  EXPECT_EQ(CountOf(played, "MainBGM"), 1u);
  EXPECT_EQ(CountOf(played, "WinSound"), 1u) << heard.log;
  EXPECT_GE(CountOf(played, "Button"), 1u);
  EXPECT_EQ(CountOf(played, "CartLeave"), 3u);
  // The win's vibration, then the star's and each landing coin's 30 ms buzz.
  const auto win = heard.log.find("sound: WinSound");
  ASSERT_NE(win, std::string::npos);
  // Looks only at the log from the win on, so buzzes from earlier in the run do not count. Two is
  // the least that a star and one coin would give.
  EXPECT_GE(LinesStartingWith(heard.log.substr(win), "Vibrate (30, 255, False): Effect called").size(), 2u);

  // The first-time key is set beside the switch, so the run starts as a later one whose player has
  // turned the sound off.
  const GameRun muted = RunGame("--autoplay 1", {{PrefKeys::IsFirstTimeSounds, 1}, {PrefKeys::Sounds, 0}});
  ASSERT_EQ(muted.exitCode, 0);
  EXPECT_TRUE(SoundsPlayed(muted.log).empty()) << muted.log;
  // The only volume line is the silent one, so the game is never loud for a moment before the
  // stored choice is applied.
  EXPECT_EQ(LinesStartingWith(muted.log, "sound: volume"), std::vector<std::string>{"sound: volume -80 dB"});
  EXPECT_FALSE(LinesStartingWith(muted.log, "Vibrate (").empty()) << "the sound switch leaves vibration alone";

  // The vibration switch as the settings leave it: off, after its first start.
  const GameRun still = RunGame("--autoplay 1", {{PrefKeys::IsFirstTimeVibrations, 1}, {PrefKeys::Vibrations, 0}, {PrefKeys::MuteVibration, 1}});
  ASSERT_EQ(still.exitCode, 0);
  // The whole order of sounds is compared, which relies on two automatic runs of the same level
  // playing alike.
  EXPECT_EQ(SoundsPlayed(still.log), played) << "vibration off changes no sound";
  EXPECT_TRUE(LinesStartingWith(still.log, "Vibrate").empty()) << "not even the coins' and the star's buzz";
}

// --- What a player hears ---

namespace {

using testing_support::ScopedEnv;

// The loudness of what SDL's disk driver recorded while the game's services played `name`.
double HeardLoudness(SoundName name, bool soundSwitchOn) {
  TempDir dir;
  // Both variables have to be set before the services open the audio device, as SDL reads them at
  // that time. The driver then writes to a file what a speaker would get.
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", (dir / "heard.raw").string());
  {
    // The world has a scope of its own, so the device is closed before the recording is read.
    auto world = MakeWorld(dir.Path() / "data");
    world->Service<engine::Storage>().Prefs().SetInt(PrefKeys::Sounds, soundSwitchOn ? 1 : 0);
    SceneSetup withDevice;
    // Asks for a real device, without which nothing would be recorded.
    withDevice.audioDevice = true;
    InstallServices(*world, withDevice);
    EXPECT_TRUE(world->Service<engine::Audio>().HasDevice());
    world->Service<Sound>().Play(name);
    SoundManager& manager = world->Require<SoundManager>();
    // With sound on, the wait ends when the sound does, or after 5 seconds at the latest. With
    // sound off, nothing plays that could be waited for, so a fixed 400 ms of silence is recorded.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(soundSwitchOn ? 5000 : 400);
    while (std::chrono::steady_clock::now() < until && (!soundSwitchOn || manager.IsPlaying(name)))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));  // the last buffer reaches the file
  }
  const std::string raw = testing_support::ReadAll(dir / "heard.raw");
  // 44100 / 5 is 8820 bytes. Without this check a device that never ran would pass for a silent
  // one.
  EXPECT_GT(raw.size(), 44100u / 5) << "the device ran";
  double sum = 0;
  // Samples are 16 bits wide, so the loop goes two bytes at a time and leaves out an odd last
  // byte.
  for (size_t i = 0; i + 1 < raw.size(); i += 2) {
    int16_t v;
    // Copied instead of read through a cast pointer, as the bytes of a string need not be aligned
    // for a 16-bit number.
    std::memcpy(&v, raw.data() + i, 2);
    sum += (v / 32768.0) * (v / 32768.0);
  }
  // The number of samples is half the number of bytes. With fewer than 2 bytes it would be 0, so
  // the division is avoided and the result is silence.
  return raw.size() < 2 ? 0 : std::sqrt(sum / static_cast<double>(raw.size() / 2));
}

}  // namespace

TEST(GameSoundsHeard, ATapIsHeardThroughTheDeviceAndTheSoundSwitchSilencesIt) {
  EXPECT_GT(HeardLoudness(SoundName::DragonPop, true), 0.01);
  // Exactly 0 is expected, not just a small value: with the switch off, each recorded sample has
  // to be zero.
  EXPECT_EQ(HeardLoudness(SoundName::DragonPop, false), 0.0);
}
