#pragma once
// `carpool-levels generate --from N --to M --seed S --out DIR`: writes "Level N.json" to
// "Level M.json", each winnable and near its level's difficulty, with one line per level.

namespace carpool::tools {

int RunGenerate(int argc, char** argv);

}  // namespace carpool::tools
