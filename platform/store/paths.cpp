/*
 * Decides where the data folder is, creates it, and holds the lock on it. The methods share one
 * static state under one mutex: the chosen folder, the folder last prepared and the descriptor
 * that carries the lock. LockDataDir builds on DataDir, so the folder is prepared before the lock
 * file is opened in it.
 */
#include "platform/store/paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/core/log.h"

namespace engine {
namespace {

constexpr const char* kAppFolder = "tervane";
constexpr const char* kLockFileName = ".lock";

struct PathsState {
  std::mutex mutex;
  // Empty means that the default folder applies.
  std::filesystem::path overridden;
  // The folder we last made sure of, so DataDir() does not touch the disk every call.
  std::filesystem::path ensured;
  // -1 while no lock is held; otherwise the descriptor must stay open, as closing it gives up the
  // lock.
  int lockFd = -1;
};

PathsState& State() {
  static PathsState state;
  return state;
}

// The caller must hold the mutex. Does nothing when no lock is held.
void ReleaseLocked(PathsState& s) {
  if (s.lockFd < 0) return;
  ::close(s.lockFd);  // drops the lock
  s.lockFd = -1;
}

std::string ErrnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

}  // namespace

void Paths::SetDataDir(const std::filesystem::path& path) {
  std::lock_guard lock(State().mutex);
  // Setting the same path again keeps the lock. The paths are compared as text, so another
  // spelling of the same folder counts as a change.
  if (State().overridden != path) ReleaseLocked(State());
  State().overridden = path;
  State().ensured.clear();
}

std::filesystem::path Paths::DefaultDataDir() {
  // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A variable that is set but empty is treated as unset.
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
  // The folder is worked out anew on each call, so a changed environment variable leads to a new
  // folder being prepared.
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

DataDirLock Paths::LockDataDir() {
  // Must come before the mutex is taken: DataDir locks the same mutex, which is not recursive.
  std::filesystem::path file = DataDir() / kLockFileName;
  PathsState& s = State();
  std::lock_guard lock(s.mutex);
  // A second open of the file would get a descriptor of its own, and flock would then report our
  // own lock as a conflict.
  if (s.lockFd >= 0) return DataDirLock::Taken;
  // No link is followed: the lock must be on the folder's own file.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    Log::Error("data folder: cannot create the lock " + file.string() + ": " + ErrnoText(errno));
    return DataDirLock::Failed;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once, because close may overwrite errno.
    int error = errno;
    if (error == EINTR) continue;
    ::close(fd);
    if (error == EWOULDBLOCK) return DataDirLock::HeldElsewhere;
    Log::Error("data folder: cannot lock " + file.string() + ": " + ErrnoText(error));
    return DataDirLock::Failed;
  }
  // Kept open from here on. O_CLOEXEC stops a program started from this one from inheriting the
  // descriptor and keeping the lock alive.
  s.lockFd = fd;
  return DataDirLock::Taken;
}

void Paths::UnlockDataDir() {
  std::lock_guard lock(State().mutex);
  // Only the descriptor is closed; the lock file itself stays in the folder.
  ReleaseLocked(State());
}

bool Paths::HoldsDataDirLock() {
  std::lock_guard lock(State().mutex);
  return State().lockFd >= 0;
}

}  // namespace engine
