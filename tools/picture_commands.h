#pragma once
// The level tools' pictures: `view FILE -o out.png`, a level as the game shows it at its
// start; `report DIR -o curve.png`, every level's figures as a table and a plot of
// difficulty against level number.

namespace carpool::tools {

int RunView(int argc, char** argv);
int RunReport(int argc, char** argv);

}  // namespace carpool::tools
