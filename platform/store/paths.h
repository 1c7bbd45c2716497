#pragma once
// Where the game keeps what outlives a run: the profile, the preference store, the SDK journals.
#include <filesystem>

namespace engine {

enum class DataDirLock {
  // This process holds the folder now.
  Taken,
  // Another running process holds it.
  HeldElsewhere,
  // No lock could be made (the folder cannot be written); see the log.
  Failed,
};

class Paths {
 public:
  // Overrides the data folder (--data-dir, tests). An empty path goes back to the default.
  static void SetDataDir(const std::filesystem::path& path);
  // The data folder, created on first use: $XDG_DATA_HOME/tervane or ~/.local/share/tervane.
  // A folder that cannot be created is logged once and still returned (writes there then fail
  // and are logged by their writers).
  static std::filesystem::path DataDir();
  // The default folder, from the environment, without creating it.
  static std::filesystem::path DefaultDataDir();

  // Takes the data folder for this process, so that two runs of the game never write one
  // store: an exclusive advisory lock on DataDir()/".lock", held until UnlockDataDir, a change
  // of folder or the end of the process (the system drops it even after a crash). Never waits.
  static DataDirLock LockDataDir();
  static void UnlockDataDir();
  static bool HoldsDataDirLock();
};

}  // namespace engine
