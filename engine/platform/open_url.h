#pragma once
// The system's browser, for a page the player is sent to.
#include <string>

namespace engine {

// Asks the system to open `url`; false when it cannot.
bool OpenUrl(const std::string& url);

}  // namespace engine
