/*
 * Turns SDL_OpenURL's result, where 0 means success, into true.
 */
#include "engine/platform/open_url.h"

#include <SDL.h>

namespace engine {

bool OpenUrl(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

}  // namespace engine
