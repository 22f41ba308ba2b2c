/*
 * Carries habitat data between an .xlsx workbook and JSON files, in both directions. On import,
 * ReadSheetRows unpacks the workbook into rows of text, ReadHabitatSheet builds and checks
 * habitats with their items, and RunImportHabitats writes one JSON file for each. On export,
 * RunExportHabitats loads the JSON files and WriteHabitatSheet packs them into a new workbook.
 * Both directions share the column layout, the entry paths and the list notation, so a change on
 * one side has to be matched on the other. In the sheet an item belongs to the nearest habitat
 * above it.
 */
#include "tools/habitat_sheet.h"

#include <fmt/format.h>
#include <zip.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <sstream>

#include "engine/storage/json.h"

namespace carpool::tools {
namespace {

// The reader goes straight to these paths in the archive instead of following the workbook's
// relationships, and the writer stores its sheet and strings under them.
constexpr const char* kSheetEntry = "xl/worksheets/sheet1.xml";
constexpr const char* kStringsEntry = "xl/sharedStrings.xml";

// Cuts blanks at both ends and keeps those inside; a text of blanks alone gives an empty string.
std::string Trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return "";
  return std::string(s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1));
}

// An element's local name, whatever namespace prefix it carries.
std::string_view Local(const pugi::xml_node& node) {
  std::string_view name = node.name();
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The first direct child with this local name, or an empty node. pugixml gives an empty node no
// children, so calls can be nested without a check at each step.
pugi::xml_node Child(const pugi::xml_node& node, std::string_view local) {
  for (pugi::xml_node c : node.children())
    if (Local(c) == local) return c;
  return {};
}

// All text under a node (a shared string may be split into runs); phonetic hints are not text.
void CollectText(const pugi::xml_node& node, std::string& text) {
  for (pugi::xml_node n : node.children()) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) text += n.value();
    else if (n.type() == pugi::node_element && Local(n) != "rPh") CollectText(n, text);
  }
}

std::string AllText(const pugi::xml_node& node) {
  std::string text;
  CollectText(node, text);
  return text;
}

// Reads a whole entry into `out`. False when it is missing, can't be opened or yields fewer bytes
// than its stated size; the -1 of a failed zip_fread differs from the size too.
bool ReadEntry(zip_t* archive, const char* name, std::string& out) {
  zip_stat_t st;
  if (zip_stat(archive, name, 0, &st) != 0) return false;
  zip_file_t* file = zip_fopen(archive, name, 0);
  if (!file) return false;
  out.resize(static_cast<size_t>(st.size));
  const auto got = zip_fread(file, out.data(), st.size);
  zip_fclose(file);
  return got == static_cast<zip_int64_t>(st.size);
}

// The column of a cell reference: "C7" is 2.
int ColumnOf(std::string_view ref) {
  int column = 0;
  size_t i = 0;
  // Letters count as 1 to 26 in base 26: "AA1" goes 1, then 1 * 26 + 1 = 27, so it is column 26. A
  // text that doesn't begin with a capital letter gives -1.
  for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i) column = column * 26 + (ref[i] - 'A' + 1);
  return i == 0 ? -1 : column - 1;
}

// The inverse of ColumnOf. One is taken off before each division because the letters have no zero:
// 26 becomes 27, yields 'A' with 1 left, then 'A' again, so "AA".
std::string ColumnName(int column) {
  std::string name;
  for (++column; column > 0; column = (column - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (column - 1) % 26));
  return name;
}

// The whole trimmed text must be a number: "12a", "1.5", an empty text and a value too large for
// int give false. `value` may have changed even then, as with the 12 of "12a".
bool ParseInt(const std::string& text, int& value) {
  const std::string t = Trim(text);
  if (t.empty()) return false;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  return ec == std::errc() && end == t.data() + t.size();
}

bool ParseFloat(const std::string& text, float& value) {
  const std::string t = Trim(text);
  if (t.empty()) return false;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  return ec == std::errc() && end == t.data() + t.size();
}

// "[a, b]" -> {"a", "b"}: brackets at either end removed, split at every comma, pieces trimmed.
std::vector<std::string> ListOf(const std::string& cell) {
  // "[]" and a blank cell give no pieces. An empty piece between two commas is kept, which makes
  // "1,,2" fail in IntsOf.
  std::string t = Trim(cell);
  while (!t.empty() && (t.front() == '[' || t.front() == ']')) t.erase(t.begin());
  while (!t.empty() && (t.back() == '[' || t.back() == ']')) t.pop_back();
  std::vector<std::string> out;
  if (Trim(t).empty()) return out;
  std::stringstream in(t);
  for (std::string piece; std::getline(in, piece, ',');) out.push_back(Trim(piece));
  return out;
}

// An empty cell is a valid empty list, while one bad piece fails the whole cell.
bool IntsOf(const std::string& cell, std::vector<int>& out) {
  out.clear();
  for (const std::string& piece : ListOf(cell)) {
    int v = 0;
    if (!ParseInt(piece, v)) return false;
    out.push_back(v);
  }
  return true;
}

// Rows end at their last stored cell, so a column past the end is normal and reads as empty.
std::string Cell(const std::vector<std::string>& row, size_t column) { return column < row.size() ? row[column] : std::string(); }

// A file name that stays in the output folder: no separators, no "..", nothing empty.
bool PlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}

std::string ListText(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
  return out + "]";
}

std::string Number(float v) {
  // fmt writes the shortest decimal that reads back as the same float, so 0.1f becomes "0.1" and
  // survives a trip through the sheet.
  std::string text = fmt::format("{}", v);
  return text;
}

// A single pass over the input, so the ampersand of an inserted entity isn't escaped again.
std::string XmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

// Returns no rows on failure, but a sheet without rows does so as well: only `error` tells the two
// apart.
std::vector<std::vector<std::string>> ReadSheetRows(const std::filesystem::path& workbook, std::string* error) {
  std::vector<std::vector<std::string>> rows;
  int code = 0;
  zip_t* archive = zip_open(workbook.string().c_str(), ZIP_RDONLY, &code);
  if (!archive) {
    if (error) *error = "cannot open " + workbook.string() + " as a workbook";
    return rows;
  }
  std::string sheetText, stringsText;
  const bool haveSheet = ReadEntry(archive, kSheetEntry, sheetText);
  const bool haveStrings = ReadEntry(archive, kStringsEntry, stringsText);
  // Both entries are in memory by now, so the archive is closed once here and none of the returns
  // below has to do it.
  zip_close(archive);
  if (!haveSheet) {
    if (error) *error = workbook.string() + " has no first sheet";
    return rows;
  }
  std::vector<std::string> shared;
  if (haveStrings) {
    pugi::xml_document strings;
    if (!strings.load_string(stringsText.c_str())) {
      if (error) *error = "the shared strings of " + workbook.string() + " are not XML";
      return rows;
    }
    // Cells refer to these strings by position, so an empty one is pushed as well; leaving it out
    // would shift all later ones.
    for (pugi::xml_node si : Child(strings, "sst").children())
      if (Local(si) == "si") shared.push_back(AllText(si));
  }
  pugi::xml_document sheet;
  if (const auto parsed = sheet.load_string(sheetText.c_str()); !parsed) {
    if (error) *error = std::string("the first sheet is not XML: ") + parsed.description();
    return rows;
  }
  pugi::xml_node data = Child(Child(sheet, "worksheet"), "sheetData");
  for (pugi::xml_node row : data.children()) {
    if (Local(row) != "row") continue;
    std::vector<std::string> cells;
    for (pugi::xml_node c : row.children()) {
      if (Local(c) != "c") continue;
      // A cell names its column; cells left out keep theirs empty.
      int column = ColumnOf(c.attribute("r").value());
      if (column < 0) column = static_cast<int>(cells.size());
      // With A filled and D next, column is 3 and the row grows to 4 cells, B and C empty.
      if (static_cast<int>(cells.size()) <= column) cells.resize(static_cast<size_t>(column) + 1);
      const std::string type = c.attribute("t").value();
      std::string value;
      if (type == "s") {
        int index = -1;
        // An index that isn't a number or lies outside the list leaves the cell empty.
        if (ParseInt(AllText(Child(c, "v")), index) && index >= 0 && index < static_cast<int>(shared.size())) value = shared[static_cast<size_t>(index)];
      } else if (type == "inlineStr") {
        value = AllText(Child(c, "is"));
      } else {
        value = AllText(Child(c, "v"));
      }
      cells[static_cast<size_t>(column)] = Trim(value);
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

// Stops at the first bad row with the reason in `error`. What was read until then stays in the
// result, so a caller must look at `error` before using the habitats.
SheetImport ReadHabitatSheet(const std::filesystem::path& workbook) {
  SheetImport result;
  const auto rows = ReadSheetRows(workbook, &result.error);
  if (!result.error.empty()) return result;
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto& row = rows[r];
    int id = 0, maxLevel = 0;
    if (!ParseInt(Cell(row, 0), id)) continue;  // a header or an empty row
    // The second column tells the two kinds of row apart: an item has a whole number there, a
    // habitat its name.
    if (ParseInt(Cell(row, 1), maxLevel)) {
      if (result.habitats.empty()) {
        result.error = fmt::format("row {}: item {} comes before any habitat", r + 1, id);
        return result;
      }
      Item item;
      item.itemID = id;
      item.maxLevel = maxLevel;
      item.itemFile = ListOf(Cell(row, 2));
      item.itemAnimationFile = ListOf(Cell(row, 3));
      std::vector<int> place;
      if (!IntsOf(Cell(row, 4), item.starCost) || !IntsOf(Cell(row, 5), item.preItem)) {
        result.error = fmt::format("row {}: item {} has a price or a prerequisite that is not a whole number", r + 1, id);
        return result;
      }
      const auto insets = ListOf(Cell(row, 6));
      // The pointers follow the cell's order: left, top, right, bottom. With fewer than four
      // values the remaining fields keep Item's defaults, and further values are ignored.
      float* targets[] = {&item.left, &item.top, &item.right, &item.bottom};
      for (size_t k = 0; k < insets.size() && k < 4; ++k)
        if (!ParseFloat(insets[k], *targets[k])) {
          result.error = fmt::format("row {}: item {} has a place that is not a number", r + 1, id);
          return result;
        }
      result.lines.push_back(fmt::format("Item ID: {}, Max Level: {}", id, maxLevel));
      result.habitats.back().data.items.push_back(std::move(item));
      continue;
    }
    SheetHabitat habitat;
    habitat.file = Cell(row, 2);
    // Checked here because RunImportHabitats builds its output path from this name.
    if (!PlainName(habitat.file)) {
      result.error = fmt::format("row {}: habitat {} names the file \"{}\", which is not a plain name in the output folder", r + 1, id, habitat.file);
      return result;
    }
    habitat.data.habitat.habitatID = id;
    habitat.data.habitat.habitatName = Cell(row, 1);
    habitat.data.habitat.habitatBg = Cell(row, 3);
    for (const std::string& reward : ListOf(Cell(row, 4))) {
      // Split at the first space: "Coins 150" gives the kind "Coins" and the amount 150. Further
      // spaces before the amount are trimmed by ParseFloat.
      const auto space = reward.find(' ');
      HabitatReward parsed;
      float amount = 0;
      const std::string type = reward.substr(0, space);
      bool known = false;
      // Kinds are matched by RewardName, which WriteHabitatSheet also writes them with. A new kind
      // has to be added to this list, or its rewards are refused on import.
      for (RewardType t : {RewardType::Coins, RewardType::Undo, RewardType::ExtraSpace, RewardType::Shuffle})
        if (type == RewardName(t)) {
          parsed.rewardType = t;
          known = true;
        }
      if (!known || space == std::string::npos || !ParseFloat(reward.substr(space + 1), amount)) {
        result.error = fmt::format("row {}: habitat {} has the reward \"{}\" (a kind and an amount, \"Coins 150\")", r + 1, id, reward);
        return result;
      }
      parsed.rewardAmount = amount;
      habitat.data.habitat.habitatRewards.push_back(parsed);
    }
    habitat.data.environmentData = Cell(row, 5);
    result.lines.push_back(fmt::format("Habitat ID: {}, Habitat Name: {}", id, habitat.data.habitat.habitatName));
    result.habitats.push_back(std::move(habitat));
  }
  std::vector<HabitatData> all;
  for (auto& h : result.habitats) {
    // The count isn't in the sheet but follows from the items read; it is set before the copy so
    // that ValidateHabitats gets it.
    h.data.itemCount = static_cast<int>(h.data.items.size());
    all.push_back(h.data);
  }
  if (const auto why = ValidateHabitats(all)) result.error = *why;
  return result;
}

bool WriteHabitatSheet(const std::vector<SheetHabitat>& habitats, const std::filesystem::path& workbook, std::string* error) {
  std::vector<std::vector<std::string>> rows;
  // ReadHabitatSheet skips this row because "ID" isn't a number. The order of the columns here and
  // in the rows below must match the indices it passes to Cell.
  rows.push_back({"ID", "Name or levels", "File or pictures", "Background or clips", "Rewards or prices", "Environment or prerequisites", "Place"});
  for (const SheetHabitat& h : habitats) {
    std::vector<std::string> rewards;
    for (const HabitatReward& r : h.data.habitat.habitatRewards) rewards.push_back(std::string(RewardName(r.rewardType)) + " " + Number(r.rewardAmount));
    rows.push_back({std::to_string(h.data.habitat.habitatID), h.data.habitat.habitatName, h.file, h.data.habitat.habitatBg, ListText(rewards), h.data.environmentData});
    for (const Item& item : h.data.items) {
      std::vector<std::string> costs, pre;
      for (int c : item.starCost) costs.push_back(std::to_string(c));
      for (int p : item.preItem) pre.push_back(std::to_string(p));
      rows.push_back({std::to_string(item.itemID), std::to_string(item.maxLevel), ListText(item.itemFile), ListText(item.itemAnimationFile), ListText(costs),
                      pre.empty() ? "" : ListText(pre),
                      ListText({Number(item.left), Number(item.top), Number(item.right), Number(item.bottom)})});
    }
  }
  // Text goes through shared strings; numbers stay in their cells; empty cells are left out.
  std::vector<std::string> strings;
  std::map<std::string, size_t> index;
  std::string sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  for (size_t r = 0; r < rows.size(); ++r) {
    sheet += fmt::format("<row r=\"{}\">", r + 1);
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const std::string& value = rows[r][c];
      if (value.empty()) continue;
      const std::string ref = ColumnName(static_cast<int>(c)) + std::to_string(r + 1);
      int number = 0;
      if (ParseInt(value, number)) {
        sheet += fmt::format("<c r=\"{}\"><v>{}</v></c>", ref, value);
      } else {
        // strings.size() is the position a new text is about to get. For a known text emplace
        // changes nothing and returns the earlier entry, so a repeated text is stored once and the
        // map stays in step with the list.
        auto [it, fresh] = index.emplace(value, strings.size());
        if (fresh) strings.push_back(value);
        sheet += fmt::format("<c r=\"{}\" t=\"s\"><v>{}</v></c>", ref, it->second);
      }
    }
    sheet += "</row>";
  }
  sheet += "</sheetData></worksheet>\n";
  std::string shared = fmt::format("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                   "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"{0}\" uniqueCount=\"{0}\">",
                                   strings.size());
  for (const std::string& s : strings) shared += "<si><t xml:space=\"preserve\">" + XmlEscape(s) + "</t></si>";
  shared += "</sst>\n";
  // std::map sorts by name, which puts the content types first, since '[' comes before '_' and
  // 'x'. The ids and paths in these parts must agree with each other and with the two entry
  // constants.
  const std::map<std::string, std::string> entries{
      {"[Content_Types].xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
       "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
       "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
       "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
       "</Types>\n"},
      {"_rels/.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
       "</Relationships>\n"},
      {"xl/workbook.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet name=\"Habitats\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>\n"},
      {"xl/_rels/workbook.xml.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
       "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
       "</Relationships>\n"},
      {kSheetEntry, sheet},
      {kStringsEntry, shared},
  };
  int code = 0;
  std::error_code ec;
  // A missing file is no error here. The old workbook is removed first, so a failure later on
  // doesn't bring it back.
  std::filesystem::remove(workbook, ec);
  zip_t* archive = zip_open(workbook.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) {
    if (error) *error = "cannot write " + workbook.string();
    return false;
  }
  for (const auto& [name, text] : entries) {
    // The final 0 leaves the memory with `entries`: libzip neither copies nor frees it.
    zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
    if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      // The archive takes over a source only when zip_file_add succeeds; after a failure it is
      // still ours to free.
      if (source) zip_source_free(source);
      zip_discard(archive);
      if (error) *error = "cannot write " + workbook.string();
      return false;
    }
  }
  // The buffers live until the archive is closed here.
  if (zip_close(archive) != 0) {
    if (error) *error = "cannot write " + workbook.string();
    // A failed zip_close leaves the archive open, so it still has to be discarded.
    zip_discard(archive);
    return false;
  }
  return true;
}

namespace {

// Accepts the input and "-o OUTPUT" in either order, after the program and command names. If one
// is given twice the later counts; false when one is missing.
bool OutputOption(int argc, char** argv, std::filesystem::path& input, std::filesystem::path& output) {
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-o" && i + 1 < argc) output = argv[++i];
    else input = a;
  }
  return !input.empty() && !output.empty();
}

}  // namespace

int RunImportHabitats(int argc, char** argv) {
  std::filesystem::path sheet, dir;
  if (!OutputOption(argc, argv, sheet, dir)) {
    std::fprintf(stderr, "usage: carpool-levels import-habitats SHEET.xlsx -o DIR\n");
    return 2;
  }
  const SheetImport read = ReadHabitatSheet(sheet);
  for (const std::string& line : read.lines) std::printf("%s\n", line.c_str());
  // Leaving before the folder is made means that a sheet with an error produces no files at all.
  if (!read.error.empty()) {
    std::fprintf(stderr, "carpool-levels: %s: %s\n", sheet.string().c_str(), read.error.c_str());
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const SheetHabitat& h : read.habitats) {
    const auto path = dir / (h.file + ".json");
    std::ofstream out(path, std::ios::binary);
    out << engine::PrettyJson(engine::Json(h.data)) << "\n";
    // Writing to a stream that failed to open leaves it failed, so this also covers a folder that
    // couldn't be made.
    if (!out) {
      std::fprintf(stderr, "carpool-levels: cannot write %s\n", path.string().c_str());
      return 1;
    }
  }
  std::printf("habitats: %zu written to %s\n", read.habitats.size(), dir.string().c_str());
  return 0;
}

int RunExportHabitats(int argc, char** argv) {
  std::filesystem::path dir, sheet;
  if (!OutputOption(argc, argv, dir, sheet)) {
    std::fprintf(stderr, "usage: carpool-levels export-habitats DIR -o SHEET.xlsx\n");
    return 2;
  }
  std::vector<SheetHabitat> habitats;
  for (int n = 1;; ++n) {
    const auto path = dir / HabitatAssetName(n);
    std::ifstream in(path, std::ios::binary);
    // Files are numbered from 1, and the first that can't be opened ends the loop: with 1, 2 and 4
    // present, only 1 and 2 are exported.
    if (!in) break;
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto json = engine::ParseJson(text.str(), &error);
    try {
      // Thrown so that broken JSON and JSON that doesn't fit HabitatData reach the same handler
      // and are reported with the path.
      if (!json) throw std::runtime_error(error);
      habitats.push_back({path.stem().string(), json->get<HabitatData>()});
    } catch (const std::exception& e) {
      std::fprintf(stderr, "carpool-levels: %s: %s\n", path.string().c_str(), e.what());
      return 1;
    }
  }
  std::string error;
  if (!WriteHabitatSheet(habitats, sheet, &error)) {
    std::fprintf(stderr, "carpool-levels: %s\n", error.c_str());
    return 1;
  }
  std::printf("habitats: %zu written to %s\n", habitats.size(), sheet.string().c_str());
  return 0;
}

}  // namespace carpool::tools
