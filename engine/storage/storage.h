#pragma once
// The world's storage: the shipped data folder, the persistent data folder, the
// preferences store kept there, and the log file beside it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/data_folder.h"
#include "engine/storage/json.h"
#include "engine/storage/preferences.h"
#include "engine/core/world_part.h"

namespace engine {

class World;

// $XDG_DATA_HOME/carpool, or ~/.local/share/carpool when XDG_DATA_HOME is not set.
std::filesystem::path DefaultPersistentFolder();

// How hard the persistent folder's writes hold on to the disk.
enum class Durability {
  Flushed,    // the player's data: every save and preference reaches the disk before it counts
  Unflushed,  // written the same way but never waited for (a headless run, a power cut may lose it)
  Scratch,    // a folder thrown away afterwards: saves unflushed, preferences in memory only
};

class Storage : public WorldPart {
 public:
  explicit Storage(World& world) : world_(world) {}

  // Sets both folders, creates the persistent one, opens the preferences store
  // ("preferences.sqlite") and the log file ("carpool.log") inside it.
  void Configure(const std::filesystem::path& assets, const std::filesystem::path& persistent,
                 Durability durability = Durability::Flushed);
  // Whether files written to the persistent folder are flushed to disk.
  bool FlushesWrites() const { return durability_ == Durability::Flushed; }
  bool IsConfigured() const { return configured_; }

  DataFolder& Assets() { return assets_; }
  const std::filesystem::path& PersistentPath() const { return persistent_; }
  std::filesystem::path PersistentFile(std::string_view name) const { return persistent_ / std::string(name); }
  Preferences& Prefs() { return prefs_; }

 private:
  World& world_;
  bool configured_ = false;
  Durability durability_ = Durability::Flushed;
  DataFolder assets_;
  std::filesystem::path persistent_;
  Preferences prefs_;
};

// A data asset of the shipped data (a JSON object). Missing: empty, with the warning "The data
// asset PATH is missing; WHENMISSING." unless `whenMissing` is empty; not a JSON object:
// empty, with the error "The data asset PATH could not be read: why".
std::optional<Json> ReadDataAsset(World& world, const std::string& path, std::string_view whenMissing = {});

}  // namespace engine
