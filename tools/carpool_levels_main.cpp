// carpool-levels: checks level files and solves them in the abstract model of the board;
// soaks the real-time game in random taps.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "board/level_file/level_rules.h"
#include "tools/generate_command.h"
#include "tools/habitat_pictures_command.h"
#include "tools/habitat_sheet.h"
#include "tools/picture_commands.h"
#include "tools/level_check.h"
#include "tools/level_model.h"
#include "tools/soak.h"
#include "tools/solver.h"

namespace carpool::tools {
namespace {

// Picks a command by the first argument and passes it the whole argument list, so a handler's own
// arguments start at argv[2]. Checking and solving level files are handled here, while the other
// commands go to functions declared in the tool headers. Results go to standard output and
// complaints to standard error. A missing or unknown command ends in the usage text and exit code
// 2.
int Usage() {
  std::fprintf(stderr,
               "usage: carpool-levels check FILE|DIR...\n"
               "       carpool-levels solve FILE\n"
               "       carpool-levels generate --from N --to M --seed S --out DIR [--only plain|hard]\n"
               "       carpool-levels view FILE -o out.png [--colour-help]\n"
               "       carpool-levels report DIR -o curve.png\n"
               "       carpool-levels soak --games N --seed S\n"
               "       carpool-levels import-habitats SHEET.xlsx -o DIR\n"
               "       carpool-levels export-habitats DIR -o SHEET.xlsx\n"
               "       carpool-levels habitat-pictures [--assets DIR] -o DIR\n");
  return 2;
}

// Takes files and folders alike. The findings are collected first and printed together, followed
// by a total such as "1 file, 0 problems"; the exit code is the one CheckLevels returns.
int Check(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::vector<std::filesystem::path> paths(argv + 2, argv + argc);
  std::vector<std::string> lines;
  CheckCount count;
  const int code = CheckLevels(paths, lines, &count);
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  std::printf("%zu %s, %zu %s\n", count.files, count.files == 1 ? "file" : "files", count.problems,
              count.problems == 1 ? "problem" : "problems");
  return code;
}

// Reads, builds and solves in turn. Exit code 2 means the file could not be read or built, 1 that
// no solution was found, and 0 that there is one, so a script can tell a bad file from a hopeless
// level.
int SolveFile(int argc, char** argv) {
  if (argc != 3) return Usage();
  std::string readError;
  const auto text = ReadLevelFile(argv[2], &readError);
  if (!text) {
    std::fprintf(stderr, "carpool-levels: cannot read %s: %s\n", argv[2], readError.c_str());
    return 2;
  }
  std::string error;
  const LevelModel model = BuildLevelModel(*text, &error);
  // A failed build is told by the error text and not by the model, so this check must come before
  // the model is used.
  if (!error.empty()) {
    std::fprintf(stderr, "carpool-levels: %s: %s\n", argv[2], error.c_str());
    return 2;
  }
  const SolveResult r = Solve(model);
  if (!r.solvable) {
    // A search that gave up proves nothing, so it is reported apart from a level shown to have no
    // solution; both exit with 1.
    std::printf("%s\n", r.gaveUp ? "undecided" : "unsolvable");
  } else {
    std::string taps;
    // The comma goes before every tap but the first, so taps 3, 0 and 5 print as 3,0,5.
    for (size_t i = 0; i < r.taps.size(); ++i) taps += (i ? "," : "") + std::to_string(r.taps[i]);
    std::printf("taps: %s\n", taps.c_str());
  }
  // The figures are printed for undecided and unsolvable levels as well.
  std::printf("statesVisited: %zu\n", r.statesVisited);
  std::printf("deadEndShare: %.3f\n", r.deadEndShare);
  std::printf("freePointSlackMin: %d\n", r.freePointSlackMin);
  std::printf("winningFirstMoves: %d\n", r.winningFirstMoves);
  return r.solvable ? 0 : 1;
}

}  // namespace
}  // namespace carpool::tools

int main(int argc, char** argv) {
  if (argc < 2) return carpool::tools::Usage();
  const std::string command = argv[1];
  if (command == "check") return carpool::tools::Check(argc, argv);
  if (command == "solve") return carpool::tools::SolveFile(argc, argv);
  if (command == "generate") return carpool::tools::RunGenerate(argc, argv);
  if (command == "view") return carpool::tools::RunView(argc, argv);
  if (command == "report") return carpool::tools::RunReport(argc, argv);
  if (command == "soak") return carpool::tools::RunSoak(argc, argv);
  if (command == "import-habitats") return carpool::tools::RunImportHabitats(argc, argv);
  if (command == "habitat-pictures") return carpool::tools::RunHabitatPictures(argc, argv);
  if (command == "export-habitats") return carpool::tools::RunExportHabitats(argc, argv);
  return carpool::tools::Usage();
}
