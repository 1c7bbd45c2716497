#pragma once
// Where the game keeps what outlives a run: the profile, the preference store, the SDK journals.
#include <filesystem>

namespace engine {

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
};

}  // namespace engine
