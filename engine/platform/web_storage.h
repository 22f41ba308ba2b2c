#pragma once
// The player's folder in the browser: a folder of the page's file system kept in IndexedDB.
// The page has one such folder; its files are read back before the game starts and written
// out to IndexedDB after the frame in which any of them changed.
#include <functional>
#include <string>

namespace engine {

// Mounts IndexedDB's store at `folder` and reads it in; `ready` runs once its files are there
// (ok false when IndexedDB could not be read: the folder then starts empty and is not kept).
void MountPersistentFolder(const std::string& folder, std::function<void(bool ok)> ready);
// Writes the folder out when a file in it changed since the last write (or a write is due).
void SyncPersistentFolderIfChanged();
// Writes the folder out now (the tab is being hidden and may be closed).
void SyncPersistentFolderNow();
// Whether a write to IndexedDB is on its way; the number of writes finished.
bool PersistentSyncInFlight();
int PersistentSyncsDone();

}  // namespace engine
