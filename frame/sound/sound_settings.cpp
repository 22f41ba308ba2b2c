/*
 * Turns the sound asset into a list of entries, then gives each entry an audio source and sends
 * the volumes to the mixer. Load only reads data and touches no audio; Initialize must follow
 * before a sound can play or a volume can take effect. Mute and master volume share one mixer
 * parameter, written by ApplyMaster alone, so lifting the mute restores the last master level.
 */
#include "frame/sound/sound_settings.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>

#include "engine/audio/audio.h"
#include "engine/audio/mixer.h"
#include "engine/core/world.h"
#include "engine/storage/json.h"
#include "engine/storage/storage.h"
#include "frame/sound/sound_manager.h"

namespace carpool {
namespace {

// A position here is the enumerator's value in both directions, so the order and the count must
// match SoundName.
constexpr std::array<const char*, 8> kSoundNames{"DragonPop", "SelectFail", "MergeSound", "WinSound",
                                                 "BuildAndUpgrade", "Button", "MainBGM", "CartLeave"};
// These texts also serve as the mixer's group names in SourceOutputAudioMixerGroup, so changing
// one breaks the routing of that type.
constexpr std::array<const char*, 3> kSoundTypes{"SFX", "UI", "Music"};
constexpr std::array<const char*, 7> kVibrationTypes{"VibrationLight", "VibrationMedium", "VibrationHeavy", "VibrationPeak",
                                                     "VibrationPop", "VibrationFail", "VibrationSuccess"};
// The mixer parameter of each sound type's group, in SoundType order.
constexpr std::array<const char*, 3> kGroupParameters{"sfx", "ui", "music"};

template <size_t N>
const char* TextOf(const std::array<const char*, N>& names, int value) {
  // The range check keeps a bad cast from reading past the table.
  return value >= 0 && value < static_cast<int>(N) ? names[value] : "?";
}

// An enumeration written as its name or as its number; empty for anything else.
template <size_t N>
std::optional<int> EnumOf(const engine::Json& j, const std::array<const char*, N>& names) {
  if (j.is_number_integer()) {
    // Read as 64 bits so that a huge number such as 4294967296 fails the range check instead of
    // being cut down to 0.
    const auto v = j.get<int64_t>();
    if (v >= 0 && v < static_cast<int64_t>(N)) return static_cast<int>(v);
    return std::nullopt;
  }
  if (!j.is_string()) return std::nullopt;
  const auto& text = j.get_ref<const std::string&>();
  // The match is exact, case included: among the sound types "Music" gives 2 and "music" gives
  // nothing.
  for (size_t i = 0; i < N; ++i)
    if (text == names[i]) return static_cast<int>(i);
  return std::nullopt;
}

template <class E, size_t N>
void ReadEnum(const engine::Json& j, const char* member, const std::array<const char*, N>& names, E& target) {
  // A missing member or an unknown value leaves the target at the default it already had.
  if (auto it = j.find(member); it != j.end())
    if (auto v = EnumOf(*it, names)) target = static_cast<E>(*v);
}

std::string Decibels(float dB) { return fmt::format("{:g}", dB); }

}  // namespace

const char* SoundNameText(SoundName name) { return TextOf(kSoundNames, static_cast<int>(name)); }
const char* SoundTypeText(SoundType type) { return TextOf(kSoundTypes, static_cast<int>(type)); }
const char* VibrationTypeText(VibrationType type) { return TextOf(kVibrationTypes, static_cast<int>(type)); }

std::optional<SoundName> SoundNameFromText(std::string_view text) {
  for (size_t i = 0; i < kSoundNames.size(); ++i)
    if (text == kSoundNames[i]) return static_cast<SoundName>(i);
  return std::nullopt;
}

// The asset may hold any number; 1.5 plays as 1 and -0.2 as 0.
float SoundSettings::Sound::volume() const { return std::clamp(m_volume, 0.0f, 1.0f); }

SoundSettings SoundSettings::Load(engine::World& world, const std::string& assetPath) {
  SoundSettings settings;
  engine::Log& log = world.GetLog();
  const auto json = engine::ReadDataAsset(world, assetPath, "the game plays no sounds");
  // Without the asset the defaults come back with no sounds, and each later request ends in a "not
  // found" warning.
  if (!json) return settings;
  engine::ReadMember(*json, "masterVolume", settings.masterVolume);
  engine::ReadMember(*json, "sfxVolume", settings.sfxVolume);
  engine::ReadMember(*json, "uiVolume", settings.uiVolume);
  engine::ReadMember(*json, "musicVolume", settings.musicVolume);
  engine::ReadMember(*json, "mute", settings.mute);
  const auto list = json->find("Sounds");
  // A missing or malformed list still keeps the volumes and the mute read above.
  if (list == json->end() || !list->is_array()) return settings;
  for (const auto& j : *list) {
    if (!j.is_object()) continue;
    const auto name = j.find("name");
    // "MainBGM" and 6 name the same sound.
    const auto value = name == j.end() ? std::nullopt : EnumOf(*name, kSoundNames);
    // One bad entry is logged and skipped; the rest still load.
    if (!value) {
      log.Warning("The data asset " + assetPath + " lists a sound without a known name: " + engine::CompactJson(j));
      continue;
    }
    Sound sound;
    sound.name = static_cast<SoundName>(*value);
    ReadEnum(j, "type", kSoundTypes, sound.type);
    engine::ReadMember(j, "audioClip", sound.audioClip);
    engine::ReadMember(j, "loop", sound.loop);
    engine::ReadMember(j, "playRandomClip", sound.playRandomClip);
    engine::ReadMember(j, "playOnAwake", sound.playOnAwake);
    engine::ReadMember(j, "m_volume", sound.m_volume);
    engine::ReadMember(j, "m_pitch", sound.m_pitch);
    engine::ReadMember(j, "isVibration", sound.isVibration);
    ReadEnum(j, "vibrationType", kVibrationTypes, sound.vibrationType);
    settings.Sounds.push_back(std::move(sound));
  }
  return settings;
}

void SoundSettings::Initialize(SoundManager& manager) {
  engine::World& world = manager.GetWorld();
  log_ = &world.GetLog();
  auto& audio = world.Service<engine::Audio>();
  audioMixer = &audio.Mixer();
  auto& assets = world.Service<engine::Storage>().Assets();
  for (Sound& sound : Sounds) {
    // A node of its own for each sound, so placing one at a world position moves no other.
    engine::Node* node = manager.GetNode().CreateChild(SoundNameText(sound.name));
    auto& source = node->AddComponent<engine::AudioSource>();
    // The clip loaded with the game's sounds, or read now from the sound folder.
    const std::string stem = std::filesystem::path(sound.audioClip).stem().string();
    // Looked up by file name without folder or extension: "music/theme.ogg" is searched as
    // "theme".
    const engine::AudioClip* clip = audio.FindClip(stem);
    // An empty name is not loaded, since the path would then be the sound folder itself.
    if (!clip && !sound.audioClip.empty()) clip = audio.LoadClip(assets.Resolve(std::filesystem::path("sounds") / sound.audioClip));
    // The source is still made without a clip, so the entry keeps its place and its vibration.
    if (!clip) log_->Warning(fmt::format("Sound: {} has no clip ({})", SoundNameText(sound.name), sound.audioClip));
    source.SetClip(clip);
    source.SetVolume(sound.volume());
    source.SetPitch(sound.pitch());
    source.SetLoop(sound.loop);
    // Needs audioMixer, set above; without it the group would be null.
    source.SetOutput(SourceOutputAudioMixerGroup(sound.type));
    source.SetPlayOnAwake(sound.playOnAwake);
    sound.source = &source;
  }
  // Hands the loaded levels to the mixer. The mute is already decided here, so a muted start goes
  // straight to silence.
  SetVolume(masterVolume, sfxVolume, uiVolume, musicVolume);
}

void SoundSettings::SetVolume(float master, float sfx, float ui, float music) {
  // Before Initialize the call is dropped whole: not even the master level is stored.
  if (!audioMixer) return;
  masterVolume = master;
  const std::array<float, 3> groups{sfx, ui, music};
  // The three levels follow the order of kGroupParameters. Zero has no finite decibel value, so it
  // and anything below use the silent level.
  for (size_t i = 0; i < groups.size(); ++i)
    audioMixer->SetFloat(kGroupParameters[i], groups[i] > 0 ? engine::LevelToDecibels(groups[i]) : engine::kSilentDecibels);
  ApplyMaster();
}

void SoundSettings::SetIsMute(bool value) {
  mute = value;
  ApplyMaster();
}

void SoundSettings::ApplyMaster() {
  if (!audioMixer) return;
  // Mute wins over the level but leaves masterVolume untouched, which is what unmuting returns to.
  const float dB = mute || masterVolume <= 0 ? engine::kSilentDecibels : engine::LevelToDecibels(masterVolume);
  audioMixer->SetFloat(engine::AudioMixer::kMasterParameter, dB);
  const float now = *audioMixer->GetFloat(engine::AudioMixer::kMasterParameter);
  // Logged only on a change, so muting twice gives one line.
  if (log_ && loggedMaster_ != now) log_->Info("sound: volume " + Decibels(now) + " dB");
  loggedMaster_ = now;
}

const engine::MixerGroup* SoundSettings::SourceOutputAudioMixerGroup(SoundType type) const {
  return audioMixer ? audioMixer->FindGroup(SoundTypeText(type)) : nullptr;
}

// The first entry wins when a name is listed twice. The pointer leads into the Sounds vector, so
// adding or removing entries can invalidate it.
SoundSettings::Sound* SoundSettings::Find(SoundName name) {
  for (Sound& sound : Sounds)
    if (sound.name == name) return &sound;
  return nullptr;
}

}  // namespace carpool
