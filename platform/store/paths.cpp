#include "platform/store/paths.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/core/log.h"

namespace engine {
namespace {

constexpr const char* kAppFolder = "tervane";

struct PathsState {
  std::mutex mutex;
  std::filesystem::path overridden;
  // The folder we last made sure of, so DataDir() does not touch the disk every call.
  std::filesystem::path ensured;
};

PathsState& State() {
  static PathsState state;
  return state;
}

}  // namespace

void Paths::SetDataDir(const std::filesystem::path& path) {
  std::lock_guard lock(State().mutex);
  State().overridden = path;
  State().ensured.clear();
}

std::filesystem::path Paths::DefaultDataDir() {
  // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / kAppFolder;
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / kAppFolder;
  return std::filesystem::current_path() / (std::string(kAppFolder) + "-data");
}

std::filesystem::path Paths::DataDir() {
  PathsState& s = State();
  std::lock_guard lock(s.mutex);
  std::filesystem::path dir = s.overridden.empty() ? DefaultDataDir() : s.overridden;
  if (s.ensured == dir) return dir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    Log::Error(std::string("data folder: cannot create ") + dir.string() + ": " +
               (ec ? ec.message() : std::string("not a directory")) +
               "; saved state will not persist");
  }
  // Remembered even on failure: one log line, not one per call.
  s.ensured = dir;
  return dir;
}

}  // namespace engine
