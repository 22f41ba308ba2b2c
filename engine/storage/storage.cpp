/*
 * Sets up where a world keeps its data and reads its shipped JSON assets. Configure records both
 * folders, then opens the preferences and the log inside the persistent one; a folder or log that
 * cannot be made is reported and the setup goes on. ReadDataAsset reads through the same Storage
 * service, so it depends on the asset folder set there.
 */
#include "engine/storage/storage.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/world.h"
#include "engine/storage/files.h"

namespace engine {

namespace {

// An environment variable's value, or empty when it is not set.
std::string_view Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

}  // namespace

std::filesystem::path DefaultPersistentFolder() {
  // A variable set to an empty string counts as not set. With neither variable, the folder is
  // relative to the working directory.
  if (std::string_view xdg = Env("XDG_DATA_HOME"); !xdg.empty()) return std::filesystem::path(xdg) / "carpool";
  if (std::string_view home = Env("HOME"); !home.empty())
    return std::filesystem::path(home) / ".local" / "share" / "carpool";
  return std::filesystem::path("carpool-data");
}

void Storage::Configure(const std::filesystem::path& assets, const std::filesystem::path& persistent,
                        Durability durability) {
  Log& log = world_.GetLog();
  // Set before the preferences open, because FlushesWrites() reads it.
  durability_ = durability;
  assets_ = DataFolder(assets);
  persistent_ = persistent;
  std::error_code ec;
  // The folder must exist first, since SQLite creates a missing file but not its parent folder.
  std::filesystem::create_directories(persistent_, ec);
  if (ec) log.Error("cannot create the data folder " + persistent_.string() + ": " + ec.message());
  if (durability != Durability::Scratch) prefs_.Open(PersistentFile("preferences.sqlite"), &log, FlushesWrites());
  if (!log.OpenFile(PersistentFile("carpool.log").string()))
    log.Warning("cannot open the log file " + PersistentFile("carpool.log").string());
  // Saves cut short by a kill leave their temporary files; this start is the moment to clear them.
  for (const std::string& name : RemoveStaleTempFiles(persistent_, std::filesystem::file_time_type::clock::now()))
    log.Info("Removed " + name + ", left by a save that was cut short.");
  configured_ = true;
}

std::optional<Json> ReadDataAsset(World& world, const std::string& path, std::string_view whenMissing) {
  const auto text = world.Service<Storage>().Assets().ReadText(path);
  if (!text) {
    if (!whenMissing.empty()) world.GetLog().Warning("The data asset " + path + " is missing; " + std::string(whenMissing) + ".");
    return std::nullopt;
  }
  std::string error;
  auto json = ParseJson(*text, &error);
  // Valid JSON whose top level is an array or a number is refused too, so callers can look up keys
  // directly.
  if (!json || !json->is_object()) {
    world.GetLog().Error("The data asset " + path + " could not be read: " + error);
    return std::nullopt;
  }
  return json;
}

}  // namespace engine
