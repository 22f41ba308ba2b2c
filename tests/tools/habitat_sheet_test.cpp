// The habitat spreadsheets: a sheet written from the shipped habitats reads back to the same
// records; a sheet as an office suite writes it (namespace prefixes, shared strings split into
// runs, empty cells left out, a header row) reads by its columns; a file name that would
// leave the output folder is refused.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <map>

#include "engine/core/world.h"
#include "meta/habitats/habitat_data.h"
#include "support/test_world.h"
#include "tools/habitat_sheet.h"

using namespace carpool;
using namespace carpool::tools;
using testing_support::TempDir;

namespace {

// A workbook with these entries, as any zip writer makes it.
void WriteWorkbook(const std::filesystem::path& path, const std::map<std::string, std::string>& entries) {
  int code = 0;
  // Truncating starts from an empty archive even if the path already holds a file.
  zip_t* archive = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(archive, nullptr);
  // The last argument 0 leaves the text in the caller's hands, and libzip reads it only when the
  // archive is closed. The loop therefore takes references into the map, which outlives the close;
  // a copy made in each round would be gone by then.
  for (const auto& [name, text] : entries)
    ASSERT_GE(zip_file_add(archive, name.c_str(), zip_source_buffer(archive, text.data(), text.size(), 0), ZIP_FL_OVERWRITE), 0);
  // The workbook is written to disk here, so a failure to write shows up in this result and not in
  // the calls that add entries.
  ASSERT_EQ(zip_close(archive), 0);
}

// A cell of type "s" holds a position in this list, counted from 0: 1 is the name split into two
// runs with a phonetic hint, 5 the rewards. Adding or moving an entry means renumbering the cells
// of the sheet below.
const char* kStrings = R"(<?xml version="1.0" encoding="UTF-8"?>
<x:sst xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
  <x:si><x:t>ID</x:t></x:si>
  <x:si><x:r><x:t>Sunny </x:t></x:r><x:r><x:t>Park</x:t></x:r><x:rPh><x:t>sanii</x:t></x:rPh></x:si>
  <x:si><x:t>Habitat 1</x:t></x:si>
  <x:si><x:t>[tree 1, tree 2]</x:t></x:si>
  <x:si><x:t>[2, 3]</x:t></x:si>
  <x:si><x:t>[Coins 150, Undo 1]</x:t></x:si>
  <x:si><x:t>[path 1]</x:t></x:si>
</x:sst>)";

// Row 1 a header; row 2 the habitat; row 3 an item whose clips (D) and prerequisites (F) are
// left out; row 4 an item after it, waiting for it.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>
  <x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c><x:c r="B1" t="inlineStr"><x:is><x:t>Levels</x:t></x:is></x:c></x:row>
  <x:row r="2"><x:c r="A2"><x:v>7</x:v></x:c><x:c r="B2" t="s"><x:v>1</x:v></x:c><x:c r="C2" t="s"><x:v>2</x:v></x:c>
    <x:c r="E2" t="s"><x:v>5</x:v></x:c></x:row>
  <x:row r="3"><x:c r="A3"><x:v>1</x:v></x:c><x:c r="B3"><x:v>2</x:v></x:c><x:c r="C3" t="s"><x:v>3</x:v></x:c>
    <x:c r="E3" t="s"><x:v>4</x:v></x:c><x:c r="G3" t="inlineStr"><x:is><x:t>[10, 20, 30, 40]</x:t></x:is></x:c></x:row>
  <x:row r="4"><x:c r="A4"><x:v>2</x:v></x:c><x:c r="B4"><x:v>1</x:v></x:c><x:c r="C4" t="s"><x:v>6</x:v></x:c>
    <x:c r="E4" t="inlineStr"><x:is><x:t>[4]</x:t></x:is></x:c><x:c r="F4" t="inlineStr"><x:is><x:t>[1]</x:t></x:is></x:c></x:row>
</x:sheetData></x:worksheet>)";

}  // namespace

// A round trip through the writer and the reader, so a field that either of them drops or changes
// shows up as a difference from the shipped record.
TEST(HabitatSheet, TheShippedHabitatsReadBackFromTheirSheetAsTheyAre) {
  TempDir dir;
  auto world = testing_support::MakeWorld(dir.Path());
  const std::vector<HabitatData> shipped = LoadHabitats(*world);
  ASSERT_FALSE(shipped.empty());
  std::vector<SheetHabitat> sheet;
  for (size_t i = 0; i < shipped.size(); ++i) sheet.push_back({"Habitat " + std::to_string(i + 1), shipped[i]});
  std::string error;
  ASSERT_TRUE(WriteHabitatSheet(sheet, dir / "habitats.xlsx", &error)) << error;
  const SheetImport read = ReadHabitatSheet(dir / "habitats.xlsx");
  ASSERT_EQ(read.error, "");
  // Fatal, because the loop below indexes both lists by the same number.
  ASSERT_EQ(read.habitats.size(), shipped.size());
  for (size_t i = 0; i < shipped.size(); ++i) {
    EXPECT_EQ(read.habitats[i].file, sheet[i].file);
    // Comparing the records as JSON covers what they serialize in one check.
    EXPECT_EQ(engine::Json(read.habitats[i].data), engine::Json(shipped[i])) << sheet[i].file;
  }
  EXPECT_EQ(read.lines.front(), "Habitat ID: 1, Habitat Name: Sunny Park");
  // A habitat's own line comes first and its items follow, so the second line belongs to the first
  // item of habitat 1.
  EXPECT_EQ(read.lines[1], "Item ID: 1, Max Level: 1");
}

TEST(HabitatSheet, ASheetReadsByItsColumnsWithSharedStringsAndCellsLeftOut) {
  TempDir dir;
  // Just the sheet and its strings are packed, with no workbook part or relationships, so the
  // reader has to manage with these two.
  WriteWorkbook(dir / "sheet.xlsx", {{"xl/worksheets/sheet1.xml", kSheet}, {"xl/sharedStrings.xml", kStrings}});
  const SheetImport read = ReadHabitatSheet(dir / "sheet.xlsx");
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.habitats.size(), 1u);
  const HabitatData& h = read.habitats[0].data;
  EXPECT_EQ(read.habitats[0].file, "Habitat 1");
  EXPECT_EQ(h.habitat.habitatID, 7);
  EXPECT_EQ(h.habitat.habitatName, "Sunny Park") << "the runs joined, the phonetic hint left out";
  ASSERT_EQ(h.habitat.habitatRewards.size(), 2u);
  EXPECT_EQ(h.habitat.habitatRewards[1].rewardType, RewardType::Undo);
  ASSERT_EQ(h.items.size(), 2u);
  EXPECT_EQ(h.items[0].itemFile, (std::vector<std::string>{"tree 1", "tree 2"}));
  EXPECT_TRUE(h.items[0].itemAnimationFile.empty());
  // Row 3 holds the cells A, B, C, E and G. Counted by position, E3 would be the fourth cell and
  // its costs would land in D, the clips; the reader has to go by the letter in the cell's
  // reference.
  EXPECT_EQ(h.items[0].starCost, (std::vector<int>{2, 3})) << "column E stays E though D was left out";
  EXPECT_TRUE(h.items[0].preItem.empty());
  // G3 is [10, 20, 30, 40], and the bottom margin is its last number.
  EXPECT_FLOAT_EQ(h.items[0].bottom, 40);
  EXPECT_EQ(h.items[1].preItem, (std::vector<int>{1}));
  // The header row gives no line, and the others come in the order of their rows.
  EXPECT_EQ(read.lines, (std::vector<std::string>{"Habitat ID: 7, Habitat Name: Sunny Park", "Item ID: 1, Max Level: 2", "Item ID: 2, Max Level: 1"}));
}

// The writer accepts these sheets, as the assertions on it show; it is the reader that must refuse
// them.
TEST(HabitatSheet, AFileNameThatLeavesTheOutputFolderOrKeysThatCollideAreRefused) {
  TempDir dir;
  auto world = testing_support::MakeWorld(dir.Path());
  const HabitatData park = LoadHabitats(*world).at(0);
  // The names cover a step up, a subfolder, the parent folder itself and no name at all. The
  // message is checked too, so a refusal for some other reason does not pass.
  for (const char* name : {"../x", "a/b", "..", ""}) {
    std::string error;
    ASSERT_TRUE(WriteHabitatSheet({{name, park}}, dir / "bad.xlsx", &error)) << error;
    const SheetImport read = ReadHabitatSheet(dir / "bad.xlsx");
    EXPECT_NE(read.error.find("not a plain name"), std::string::npos) << name << ": " << read.error;
  }
  // Item 1 of habitat 23 and item 12 of habitat 3 would share their records.
  HabitatData a = park, b = park;
  // Written item first with nothing between, both pairs read 123: 1 then 23, and 12 then 3. The
  // habitat and item numbers themselves all differ, so this is not a plain duplicate.
  a.habitat.habitatID = 23;
  a.items.resize(1);
  a.items[0].itemID = 1;
  // With one item left, a prerequisite could name an item that was cut away. Clearing the list
  // leaves the shared keys as the thing to refuse.
  a.items[0].preItem.clear();
  b.habitat.habitatID = 3;
  b.items.resize(1);
  b.items[0].itemID = 12;
  b.items[0].preItem.clear();
  std::string error;
  ASSERT_TRUE(WriteHabitatSheet({{"A", a}, {"B", b}}, dir / "collide.xlsx", &error));
  EXPECT_NE(ReadHabitatSheet(dir / "collide.xlsx").error.find("same keys"), std::string::npos);
}

TEST(HabitatSheet, TheCommandPrintsItsLinesAndWritesTheFiles) {
  TempDir dir;
  const std::string bin = CARPOOL_LEVELS_BINARY;
  const std::string sheet = (dir / "h.xlsx").string();
  // The export has to finish first, as the import below reads the sheet it writes.
  ASSERT_EQ(std::system((bin + " export-habitats '" + std::string(CARPOOL_SOURCE_ASSETS) + "/data/habitats' -o '" + sheet + "' > /dev/null").c_str()), 0);
  const std::string out = (dir / "out").string();
  FILE* pipe = popen((bin + " import-habitats '" + sheet + "' -o '" + out + "'").c_str(), "r");
  // Only standard output comes through this pipe, so the lines looked for below must be printed
  // there and not as errors.
  ASSERT_NE(pipe, nullptr);
  std::string printed;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) printed += buffer;
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_NE(printed.find("Item ID: 8, Max Level: 2"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Habitat ID: 5, Habitat Name: City Square"), std::string::npos);
  // The output folder did not exist before the import, so the tool has to create it. The file
  // takes its name from the sheet, with .json added.
  EXPECT_TRUE(std::filesystem::exists(dir / "out" / "Habitat 5.json"));
}
