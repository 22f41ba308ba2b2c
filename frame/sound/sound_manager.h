#pragma once
// Plays the game's named sounds through the mixer, each with its own source under the
// manager, and adds a vibration to the sounds that carry one. It is the world's Sound
// service; screens and rules reach it only through that interface.
//
// The sound switch: the preference "Sounds" = 0 mutes it from the start; SetMute switches
// it while the game runs. A muted manager starts no sound and logs no "sound:" line; music
// asked for while muted starts when sound comes back.
#include <set>
#include <vector>

#include "engine/core/math.h"
#include "frame/managers/singleton.h"
#include "frame/sound/sound_settings.h"
#include "services/sound/sound.h"

namespace carpool {

class SoundManager final : public Singleton<SoundManager>, public Sound {
 public:
  explicit SoundManager(SoundSettings settings);

  // Makes the manager (an object "SoundManager" that survives scene loads) and sets it up;
  // when the world already has one, that one is returned and `settings` are dropped.
  // The caller hands it to the world as its Sound service.
  static SoundManager& Create(engine::World& world, SoundSettings settings);

  void Play(SoundName nameOfSound) override;
  // Plays, then puts the sound's source at a world position.
  void Play(SoundName nameOfSound, const engine::Vec3& position);
  void Stop(SoundName nameOfSound) override;
  void SetMute(bool value) override;
  bool IsMute() const override { return Settings.isMute(); }
  // Whether a sound's source is sounding now.
  bool IsPlaying(SoundName nameOfSound);

  SoundSettings Settings;

 protected:
  void OnInit() override;
  void OnDestroyed() override;

 private:
  // Plays (or, muted, holds a looping sound) without the vibration; null when the name has no entry.
  SoundSettings::Sound* Start(SoundName nameOfSound);
  // Looping sounds asked for while muted.
  std::set<SoundName> held_;
};

}  // namespace carpool
