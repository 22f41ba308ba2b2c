// The browser build has no SDL_mixer: the game plays silently there (the silent backend keeps
// the same state), until a Web Audio backend takes this place.
#include "engine/audio/audio_backend.h"

namespace engine {

std::unique_ptr<AudioBackend> OpenSdlMixerBackend(std::string* error) {
  if (error) *error = "the browser build has no sound device";
  return nullptr;
}

}  // namespace engine
