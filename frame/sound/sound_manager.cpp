/*
 * Holds the sound switch and starts or stops the sources that the settings build for it. Requests
 * go through Start, which plays at once or, while muted, remembers looping sounds in a set that
 * SetMute replays later. The set-up must run before any request, because it creates the sources.
 */
#include "frame/sound/sound_manager.h"

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/storage/storage.h"
#include "persistence/save_record/preference_keys.h"
#include "services/vibration/vibration.h"

namespace carpool {

SoundManager::SoundManager(SoundSettings settings)
    : Singleton<SoundManager>(SingletonBase::Settings{.initInAwake = true, .dontDestroyOnLoad = true}), Settings(std::move(settings)) {}

SoundManager& SoundManager::Create(engine::World& world, SoundSettings settings) {
  // Checked first because a second instance would destroy its own object during set-up.
  if (SoundManager* existing = Instance(world)) return *existing;
  return world.CreateNode("SoundManager")->AddComponent<SoundManager>(std::move(settings));
}

void SoundManager::OnInit() {
  // The settings' switch is stored; the first start, before any choice, plays.
  auto& prefs = GetWorld().Service<engine::Storage>().Prefs();
  // Read before Initialize, which applies the mute to the mixer. Only a stored 0 changes anything:
  // a mute already in the settings stays when the key is missing or 1.
  if (prefs.HasKey(PrefKeys::Sounds) && prefs.GetInt(PrefKeys::Sounds) == 0) Settings.mute = true;
  Settings.Initialize(*this);
  for (SoundSettings::Sound& sound : Settings.Sounds) {
    if (!sound.playOnAwake || !sound.source) continue;
    if (IsMute()) {
      // The source must not start by itself while muted; a loop is held so that unmuting starts
      // it.
      sound.source->SetPlayOnAwake(false);
      if (sound.loop) held_.insert(sound.name);
    } else {
      GetWorld().GetLog().Info(std::string("sound: ") + SoundNameText(sound.name));
    }
  }
}

void SoundManager::OnDestroyed() {
  Singleton::OnDestroyed();
  engine::World& world = GetWorld();
  // The base leaves the registration of a manager that survives scene loads in place, so it is
  // cleared here.
  world.ClearInstance(this);
  // Whoever asks for a sound later gets silence rather than this manager.
  if (world.FindService<Sound>() == this) {
    auto silent = std::make_shared<NullSound>();
    silent->SetMute(IsMute());
    world.Provide<Sound>(std::move(silent));
  }
}

SoundSettings::Sound* SoundManager::Start(SoundName nameOfSound) {
  SoundSettings::Sound* sound = Settings.Find(nameOfSound);
  if (!sound) {
    GetWorld().GetLog().Warning(std::string("Sound: ") + SoundNameText(nameOfSound) + " not found!");
    return nullptr;
  }
  if (IsMute()) {
    if (sound->loop) held_.insert(nameOfSound);
  } else if (sound->source) {
    sound->source->Play();
    GetWorld().GetLog().Info(std::string("sound: ") + SoundNameText(nameOfSound));
  }
  // Returned even when muted, so Play can still vibrate: vibration has its own preference.
  return sound;
}

void SoundManager::Play(SoundName nameOfSound) {
  SoundSettings::Sound* sound = Start(nameOfSound);
  if (!sound || !sound->isVibration) return;
  engine::World& world = GetWorld();
  if (world.Service<engine::Storage>().Prefs().GetInt(PrefKeys::MuteVibration) == 1) return;
  if (Vibration* vibration = world.FindService<Vibration>()) vibration->Vibrate(sound->vibrationType);
}

void SoundManager::Play(SoundName nameOfSound, const engine::Vec3& position) {
  Play(nameOfSound);
  if (SoundSettings::Sound* sound = Settings.Find(nameOfSound); sound && sound->source)
    sound->source->GetNode().SetPosition(position);
}

void SoundManager::Stop(SoundName nameOfSound) {
  // Erased even if nothing sounds, or a loop stopped while muted would start on unmuting.
  held_.erase(nameOfSound);
  if (SoundSettings::Sound* sound = Settings.Find(nameOfSound); sound && sound->source && sound->source->IsPlaying())
    sound->source->Stop();
}

bool SoundManager::IsPlaying(SoundName nameOfSound) {
  SoundSettings::Sound* sound = Settings.Find(nameOfSound);
  return sound && sound->source && sound->source->IsPlaying();
}

void SoundManager::SetMute(bool value) {
  if (value == IsMute()) {
    Settings.SetIsMute(value);
    return;
  }
  if (value) {
    // Silence now; the music picks up again when sound comes back.
    for (SoundSettings::Sound& sound : Settings.Sounds) {
      // A one-shot is cut off for good; only loops are held.
      if (!sound.source || !sound.source->IsPlaying()) continue;
      if (sound.loop) held_.insert(sound.name);
      sound.source->Stop();
    }
    Settings.SetIsMute(true);
    return;
  }
  // Must come before the replay: Start would otherwise see the mute and hold every loop again.
  Settings.SetIsMute(false);
  const std::set<SoundName> resume = std::move(held_);
  held_.clear();
  for (SoundName name : resume) Start(name);
}

}  // namespace carpool
