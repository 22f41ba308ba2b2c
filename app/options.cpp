#include "app/options.h"

#include <charconv>

namespace carpool {
namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

std::string AppUsage() {
  return "usage: carpool [--headless] [--data-dir DIR] [--assets DIR] [--frames N] [--seed S]\n"
         "  --headless      run without a window\n"
         "  --data-dir DIR  keep the player's progress in DIR\n"
         "  --assets DIR    read the shipped data from DIR\n"
         "  --frames N      run N frames of 1/60 s, then quit as the application does\n"
         "  --seed S        seed of the random generator\n";
}

std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error) {
  AppOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](const char* name) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = std::string(name) + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--help" || arg == "-h") {
      options.showHelp = true;
    } else if (arg == "--data-dir") {
      const auto* v = value("--data-dir");
      if (!v) return std::nullopt;
      options.dataDir = *v;
    } else if (arg == "--assets") {
      const auto* v = value("--assets");
      if (!v) return std::nullopt;
      options.assetsDir = *v;
    } else if (arg == "--frames") {
      const auto* v = value("--frames");
      int frames = 0;
      if (!v) return std::nullopt;
      if (!ParseNumber(*v, frames) || frames < 0) {
        error = "--frames needs a whole number of frames, not '" + *v + "'";
        return std::nullopt;
      }
      options.frames = frames;
    } else if (arg == "--seed") {
      const auto* v = value("--seed");
      uint32_t seed = 0;
      if (!v) return std::nullopt;
      if (!ParseNumber(*v, seed)) {
        error = "--seed needs a whole number, not '" + *v + "'";
        return std::nullopt;
      }
      options.seed = seed;
    } else {
      error = "unknown argument '" + arg + "'";
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace carpool
