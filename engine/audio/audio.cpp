/*
 * Plays clips through a replaceable backend that begins as a silent one, so sources need not know
 * whether a sound device is open. Audio owns the clips and lists in playing_ the sources that were
 * given a voice; each AudioSource keeps its own settings and its voice number, 0 for none. Play
 * goes through Audio::Start, and a voice's gain is the source's volume times its mixer group's
 * gain, sent again when the mixer reports a change.
 */
#include "engine/audio/audio.h"

#include <algorithm>

#include "engine/audio/sound_file.h"
#include "engine/core/world.h"

namespace engine {

Audio::Audio(World& world) : world_(world), backend_(std::make_unique<NullAudioBackend>()) {
  mixer_.SetChangeListener([this] { ApplyGains(); });
}

Audio::~Audio() {
  StopAll();
  // The listener captures this, so it is detached before the object's members go.
  mixer_.SetChangeListener({});
  backend_.reset();  // the device closes before the clips' records go
}

bool Audio::OpenDevice(std::string* error) {
  std::string why;
#ifdef __EMSCRIPTEN__
  auto device = OpenWebAudioBackend(&why);
#else
  auto device = OpenSdlMixerBackend(&why);
#endif
  if (!device) {
    world_.GetLog().Warning("Audio: no sound device (" + why + "); the game goes on silently");
    if (error) *error = why;
    return false;
  }
  UseBackend(std::move(device));
  return true;
}

void Audio::CloseDevice() {
  if (HasDevice()) UseBackend(std::make_unique<NullAudioBackend>());
}

void Audio::UseBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) return;
  // Voice numbers belong to the old backend, so they are stopped and zeroed while it still exists;
  // otherwise a source could later stop or adjust an unrelated voice on the new one.
  StopAll();
  backend_.reset();  // one device at a time
  backend_ = std::move(backend);
  // The new backend knows no clips, so each is loaded again under its old id. One that fails keeps
  // its record, and pointers to it stay valid.
  for (const auto& clip : clips_) {
    std::string error;
    if (!backend_->Load(clip->id_, clip->file_, clip->Length(), &error))
      world_.GetLog().Warning("Audio: " + clip->file_.string() + " did not load: " + error);
  }
}

// Asking for the same path again returns the same clip. The pointer stays valid as the list grows,
// because the vector holds owning pointers, not the clips themselves.
const AudioClip* Audio::LoadClip(const std::filesystem::path& file, std::string* error) {
  for (const auto& clip : clips_)
    if (clip->file_ == file) return clip.get();
  std::string why;
  auto fail = [&]() -> const AudioClip* {
    world_.GetLog().Warning("Audio: " + why);
    if (error) *error = why;
    return nullptr;
  };
  const auto info = ProbeSoundFile(file, &why);
  if (!info) return fail();
  auto clip = std::make_unique<AudioClip>();
  // Ids are the list position plus one: with three clips stored, the next gets 4. A clip that
  // fails to load is not stored, so the following attempt uses 4 again.
  clip->id_ = static_cast<int>(clips_.size()) + 1;
  clip->name_ = file.stem().string();
  clip->file_ = file;
  clip->frequency_ = info->sampleRate;
  clip->channels_ = info->channels;
  clip->samples_ = info->frames;
  if (!backend_->Load(clip->id_, file, clip->Length(), &why)) return fail();
  clips_.push_back(std::move(clip));
  return clips_.back().get();
}

int Audio::LoadClips(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const auto ext = entry.path().extension();
    if (entry.is_regular_file() && (ext == ".ogg" || ext == ".wav")) files.push_back(entry.path());
  }
  if (ec) world_.GetLog().Warning("Audio: no sound folder " + folder.string());
  // Directory order is unspecified; sorting makes ids repeatable and settles which clip FindClip
  // returns when click.ogg and click.wav share the name "click".
  std::sort(files.begin(), files.end());
  int loaded = 0;
  for (const auto& file : files) loaded += LoadClip(file) ? 1 : 0;
  return loaded;
}

const AudioClip* Audio::FindClip(std::string_view name) const {
  for (const auto& clip : clips_)
    if (clip->name_ == name) return clip.get();
  return nullptr;
}

void Audio::StopAll() {
  for (AudioSource* source : playing_) {
    backend_->Stop(source->voice_);
    source->voice_ = 0;
  }
  playing_.clear();
}

float Audio::GainOf(const AudioSource& source) const { return source.volume_ * mixer_.GainOf(source.output_); }

int Audio::Start(AudioSource& source) {
  // Stopping first keeps a source to one voice and one entry in playing_. The entry outlasts a
  // sound that ends by itself, until the next stop or start.
  Stop(source);
  const int voice = backend_->Start(source.clip_->id_, GainOf(source), source.pitch_, source.loop_);
  if (voice > 0) playing_.push_back(&source);
  return voice;
}

// Leaves voice_ as it is: Play overwrites it with the new voice, and AudioSource::Stop zeroes it.
void Audio::Stop(AudioSource& source) {
  auto it = std::find(playing_.begin(), playing_.end(), &source);
  if (it == playing_.end()) return;
  backend_->Stop(source.voice_);
  playing_.erase(it);
}

void Audio::ApplyGains() {
  for (AudioSource* source : playing_) backend_->SetGain(source->voice_, GainOf(*source));
}

// --- AudioSource ---

void AudioSource::SetClip(const AudioClip* clip) {
  // Setting the clip already in use lets it play on; a different one stops the old voice first.
  if (clip == clip_) return;
  Stop();
  clip_ = clip;
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  // Without a voice the new volume simply waits for the next Start, which reads it through GainOf.
  if (voice_ == 0) return;
  if (Audio* audio = GetWorld().FindService<Audio>()) audio->backend_->SetGain(voice_, audio->GainOf(*this));
}

// Unlike the volume, a new pitch is not sent to a running voice; it takes effect at the next Play.
void AudioSource::SetPitch(float pitch) { pitch_ = std::clamp(pitch, kLowestPitch, kHighestPitch); }

void AudioSource::SetOutput(const MixerGroup* group) {
  output_ = group;
  if (voice_ == 0) return;
  if (Audio* audio = GetWorld().FindService<Audio>()) audio->backend_->SetGain(voice_, audio->GainOf(*this));
}

void AudioSource::Play() {
  if (!clip_) return;
  voice_ = GetWorld().Service<Audio>().Start(*this);
}

void AudioSource::Stop() {
  if (voice_ == 0) return;
  if (Audio* audio = GetWorld().FindService<Audio>()) audio->Stop(*this);
  voice_ = 0;
}

bool AudioSource::IsPlaying() const {
  // A nonzero voice only means one was started; a sound that has run out keeps its number, so the
  // backend is asked as well.
  if (voice_ == 0) return false;
  Audio* audio = GetWorld().FindService<Audio>();
  return audio && audio->backend_->IsPlaying(voice_);
}

void AudioSource::OnStarted() {
  if (playOnAwake_) Play();
}

void AudioSource::OnDisabled() { Stop(); }

// playing_ holds plain pointers, so the source must leave it before it is gone, or ApplyGains
// would reach a destroyed object.
void AudioSource::OnDestroyed() { Stop(); }

}  // namespace engine
