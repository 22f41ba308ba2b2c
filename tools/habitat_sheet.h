#pragma once
// The habitats as a spreadsheet (an .xlsx workbook's first sheet), for designers who keep
// them in one. A habitat row: its id, its name, the file it is written to (a plain name in
// the output folder), its background, its rewards ("[Coins 150, Undo 1]") and the board
// environment it matches. Each item row below it: the item's id, its level count, its
// pictures ("[tree 1, tree 2]"), its clips, its prices ("[2, 3]"), the items it waits for
// and its place in the background ("[left, top, right, bottom]"). Other rows (a header)
// are passed over.
#include <filesystem>
#include <string>
#include <vector>

#include "meta/habitats/habitat_data.h"

namespace carpool::tools {

struct SheetHabitat {
  std::string file;  // "Habitat 1": written as "Habitat 1.json"
  HabitatData data;
};

struct SheetImport {
  std::vector<SheetHabitat> habitats;
  std::vector<std::string> lines;  // "Item ID: 1, Max Level: 1", "Habitat ID: 1, Habitat Name: Sunny Park"
  std::string error;               // empty when the sheet was read and its habitats pass the check
};

// The cells of the first sheet's rows, with shared strings resolved and omitted cells left
// empty in their columns.
std::vector<std::vector<std::string>> ReadSheetRows(const std::filesystem::path& workbook, std::string* error);
SheetImport ReadHabitatSheet(const std::filesystem::path& workbook);
// Writes the habitats as such a workbook (shared strings, empty cells omitted).
bool WriteHabitatSheet(const std::vector<SheetHabitat>& habitats, const std::filesystem::path& workbook, std::string* error);

// carpool-levels import-habitats SHEET.xlsx -o DIR / export-habitats DIR -o SHEET.xlsx
int RunImportHabitats(int argc, char** argv);
int RunExportHabitats(int argc, char** argv);

}  // namespace carpool::tools
