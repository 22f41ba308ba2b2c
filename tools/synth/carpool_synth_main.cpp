// carpool-synth: makes the game's sounds from a seed, the same bytes every time.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/synth/synth.h"

// Reads the output folder and an optional decimal seed, then hands both to WriteSounds, whose
// report lines are printed only if it succeeds. Bad usage exits with 2, a failed write with 1.
int main(int argc, char** argv) {
  std::string out;
  uint64_t seed = carpool::synth::kDefaultSeed;
  bool bad = false;
  for (int i = 1; i < argc && !bad; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--seed" && i + 1 < argc) {
      char* end = nullptr;
      seed = std::strtoull(argv[++i], &end, 10);
      // Rejects an argument without digits, or with something after them: "12x" stops at the x.
      bad = end == argv[i] || *end != '\0';
    } else {
      bad = true;
    }
  }
  if (bad || out.empty()) {
    std::fprintf(stderr, "usage: carpool-synth --out DIR [--seed S]\n");
    return 2;
  }
  std::vector<std::string> lines;
  std::string error;
  if (!carpool::synth::WriteSounds(out, seed, lines, &error)) {
    std::fprintf(stderr, "carpool-synth: %s\n", error.c_str());
    return 1;
  }
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return 0;
}
