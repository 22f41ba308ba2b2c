#include <emscripten.h>

#include "engine/platform/open_url.h"

namespace engine {

namespace {

EM_JS(int, OpenInNewTab, (const char* url), { return window.open(UTF8ToString(url), "_blank", "noopener") ? 1 : 0; });

}  // namespace

// A new tab; false when the browser blocked it.
bool OpenUrl(const std::string& url) { return OpenInNewTab(url.c_str()) != 0; }

}  // namespace engine
