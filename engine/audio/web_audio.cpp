// The browser's sound device: Web Audio. The browser decodes the OGG clips itself (from the
// packed data, once each), and every voice is a buffer source through its own gain. A page
// may only start sound after the player touched it: the context waits until then, and it is
// suspended while the tab is hidden.
#include <emscripten.h>

#include <string>

#include "engine/audio/audio_backend.h"

namespace engine {

namespace {

EM_JS(int, WebAudioOpen, (), {
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  var audio = Module.carpoolAudio = { context: new Context(), buffers: {}, voices: {}, waiting: {} };
  var resume = function() { if (audio.context.state === 'suspended' && !document.hidden) audio.context.resume(); };
  ['touchend', 'mousedown', 'keydown'].forEach(function(name) { window.addEventListener(name, resume, true); });
  document.addEventListener('visibilitychange', function() {
    if (document.hidden) audio.context.suspend(); else resume();
  });
  return 1;
});

EM_JS(void, WebAudioClose, (), {
  var audio = Module.carpoolAudio;
  if (!audio) return;
  Object.keys(audio.voices).forEach(function(v) { var s = audio.voices[v].source; if (s) try { s.stop(); } catch (e) {} });
  audio.context.close();
  Module.carpoolAudio = null;
});

// Starts a voice whose clip is decoded; `at` is when it was asked for.
EM_JS(void, WebAudioBegin, (int voice), {
  var audio = Module.carpoolAudio;
  var v = audio.voices[voice];
  var buffer = audio.buffers[v.clip];
  // A one-shot that waited for its clip long enough to be out of place stays silent.
  if (!v.loop && audio.context.currentTime - v.at > 0.3) { delete audio.voices[voice]; return; }
  var source = audio.context.createBufferSource();
  source.buffer = buffer;
  source.loop = !!v.loop;
  source.playbackRate.value = v.pitch;
  source.connect(v.gain);
  source.onended = function() { if (audio.voices[voice] && audio.voices[voice].source === source) delete audio.voices[voice]; };
  v.source = source;
  source.start();
});

EM_JS(int, WebAudioLoad, (int clip, const char* path), {
  var audio = Module.carpoolAudio;
  var bytes;
  try { bytes = FS.readFile(UTF8ToString(path)); } catch (e) { return 0; }
  audio.context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
    .then(function(buffer) {
      audio.buffers[clip] = buffer;
      (audio.waiting[clip] || []).forEach(function(voice) { if (audio.voices[voice]) _carpool_web_audio_begin(voice); });
      delete audio.waiting[clip];
    })
    .catch(function(e) { console.warn('carpool: a sound could not be decoded: ' + e); delete audio.waiting[clip]; });
  return 1;
});

EM_JS(void, WebAudioStart, (int voice, int clip, float gain, float pitch, int loop), {
  var audio = Module.carpoolAudio;
  var node = audio.context.createGain();
  node.gain.value = gain;
  node.connect(audio.context.destination);
  audio.voices[voice] = { clip: clip, gain: node, pitch: pitch, loop: loop, at: audio.context.currentTime, source: null };
  if (audio.buffers[clip]) _carpool_web_audio_begin(voice);
  else (audio.waiting[clip] = audio.waiting[clip] || []).push(voice);
});

EM_JS(void, WebAudioSetGain, (int voice, float gain), {
  var v = Module.carpoolAudio.voices[voice];
  if (v) v.gain.gain.value = gain;
});

EM_JS(void, WebAudioStop, (int voice), {
  var audio = Module.carpoolAudio;
  var v = audio.voices[voice];
  if (!v) return;
  if (v.source) try { v.source.stop(); } catch (e) {}
  v.gain.disconnect();
  delete audio.voices[voice];
});

EM_JS(int, WebAudioPlaying, (int voice), { return Module.carpoolAudio.voices[voice] ? 1 : 0; });

bool deviceOpen = false;  // the page has one sound device

class WebAudioBackend final : public AudioBackend {
 public:
  ~WebAudioBackend() override {
    WebAudioClose();
    deviceOpen = false;
  }
  std::string Name() const override { return "Web Audio"; }
  bool HasDevice() const override { return true; }
  bool Load(int clip, const std::filesystem::path& file, double, std::string* error) override {
    if (WebAudioLoad(clip, file.string().c_str())) return true;
    if (error) *error = "the file cannot be read";
    return false;
  }
  int Start(int clip, float gain, float pitch, bool loop) override {
    const int voice = nextVoice_++;
    WebAudioStart(voice, clip, gain, pitch > 0 ? pitch : 1, loop ? 1 : 0);
    return voice;
  }
  void SetGain(int voice, float gain) override { WebAudioSetGain(voice, gain); }
  void Stop(int voice) override { WebAudioStop(voice); }
  bool IsPlaying(int voice) const override { return WebAudioPlaying(voice) != 0; }

 private:
  int nextVoice_ = 1;
};

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void carpool_web_audio_begin(int voice) { WebAudioBegin(voice); }

std::unique_ptr<AudioBackend> OpenWebAudioBackend(std::string* error) {
  if (deviceOpen) {
    if (error) *error = "the sound device is already open";
    return nullptr;
  }
  if (!WebAudioOpen()) {
    if (error) *error = "this browser has no Web Audio";
    return nullptr;
  }
  deviceOpen = true;
  return std::make_unique<WebAudioBackend>();
}

}  // namespace engine
