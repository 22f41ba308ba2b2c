#pragma once
// The game's sounds and music by name. The null backend is silent.
namespace carpool {

enum class SoundName : int {
  DragonPop = 0,
  SelectFail = 1,
  MergeSound = 2,
  WinSound = 3,
  BuildAndUpgrade = 4,
  Button = 5,
  MainBGM = 6,
  CartLeave = 7,
};

enum class SoundType : int { SFX = 0, UI = 1, Music = 2 };

class Sound {
 public:
  virtual ~Sound() = default;
  virtual void Play(SoundName name) = 0;
  virtual void Stop(SoundName name) = 0;
  // The settings' sound switch: muted, the master level is at silence.
  virtual void SetMute(bool mute) = 0;
  virtual bool IsMute() const = 0;
};

class NullSound final : public Sound {
 public:
  void Play(SoundName) override {}
  void Stop(SoundName) override {}
  void SetMute(bool mute) override { mute_ = mute; }
  bool IsMute() const override { return mute_; }

 private:
  bool mute_ = false;
};

}  // namespace carpool
