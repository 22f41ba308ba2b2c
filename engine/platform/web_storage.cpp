#include "engine/platform/web_storage.h"

#include <emscripten.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace engine {

namespace {

// The page's one player folder (the page is the process: one game, one folder).
struct PersistentFolder {
  std::string path;
  std::function<void(bool)> ready;
  bool mounted = false;
  bool inFlight = false;
  bool again = false;       // a change came while a write was on its way
  int done = 0;
  uint64_t written = 0;     // the signature of the files as last written out
};

PersistentFolder& Folder() {
  static PersistentFolder folder;
  return folder;
}

// Names, sizes and change times of every file under the folder, folded together: it differs
// whenever a file was written, added or removed.
uint64_t Signature(const std::string& path) {
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&](uint64_t value) { hash = (hash ^ value) * 1099511628211ull; };
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(path, ec); !ec && it != std::filesystem::end(it);
       it.increment(ec)) {
    const std::string name = it->path().string();
    for (unsigned char c : name) mix(c);
    std::error_code fileEc;
    if (it->is_regular_file(fileEc)) {
      mix(static_cast<uint64_t>(it->file_size(fileEc)));
      mix(static_cast<uint64_t>(it->last_write_time(fileEc).time_since_epoch().count()));
    }
  }
  return hash;
}

EM_JS(void, MountIdbfs, (const char* folder), {
  var path = UTF8ToString(folder);
  try { FS.mkdir(path); } catch (e) {}
  FS.mount(IDBFS, {}, path);
  FS.syncfs(true, function(err) { _carpool_web_folder_read(err ? 0 : 1); });
});

EM_JS(void, WriteIdbfs, (), {
  FS.syncfs(false, function(err) {
    if (err) console.warn("carpool: the player's folder could not be written to IndexedDB: " + err);
    _carpool_web_folder_written(err ? 0 : 1);
  });
});

void StartWrite() {
  PersistentFolder& folder = Folder();
  if (folder.inFlight) {
    folder.again = true;
    return;
  }
  folder.inFlight = true;
  folder.written = Signature(folder.path);
  WriteIdbfs();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void carpool_web_folder_read(int ok) {
  PersistentFolder& folder = Folder();
  folder.mounted = ok != 0;
  folder.written = Signature(folder.path);
  if (auto ready = std::move(folder.ready)) ready(ok != 0);
}

EMSCRIPTEN_KEEPALIVE void carpool_web_folder_written(int) {
  PersistentFolder& folder = Folder();
  folder.inFlight = false;
  ++folder.done;
  if (folder.again) {
    folder.again = false;
    StartWrite();
  }
}

}  // extern "C"

void MountPersistentFolder(const std::string& path, std::function<void(bool ok)> ready) {
  PersistentFolder& folder = Folder();
  folder.path = path;
  folder.ready = std::move(ready);
  MountIdbfs(path.c_str());
}

void SyncPersistentFolderIfChanged() {
  PersistentFolder& folder = Folder();
  if (!folder.mounted) return;
  if (folder.inFlight) {
    // Checked again once the write on its way is done.
    if (!folder.again && Signature(folder.path) != folder.written) folder.again = true;
    return;
  }
  if (Signature(folder.path) != folder.written) StartWrite();
}

void SyncPersistentFolderNow() {
  if (Folder().mounted) StartWrite();
}

bool PersistentSyncInFlight() { return Folder().inFlight; }

int PersistentSyncsDone() { return Folder().done; }

}  // namespace engine
