/*
 * Checks which folder Paths picks for game data, when that folder appears on disk and how a lock
 * keeps it to one process at a time. The environment variables and the folder given to SetDataDir
 * apply to the whole process and outlast a test, so a test sets the ones it depends on. The
 * temporary roots carry the process id to keep parallel runs apart.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "platform/core/log.h"
#include "platform/store/paths.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(StorePaths, DefaultFollowsXdgThenHome) {
  ::setenv("HOME", "/home/player", 1);
  ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
  // An absolute XDG_DATA_HOME wins over HOME, and the game's own folder name is appended.
  EXPECT_EQ(Paths::DefaultDataDir(), fs::path("/data/xdg/tervane"));
  ::setenv("XDG_DATA_HOME", "relative/xdg", 1);  // XDG says ignore a relative one
  EXPECT_EQ(Paths::DefaultDataDir(), fs::path("/home/player/.local/share/tervane"));
  ::setenv("XDG_DATA_HOME", "", 1);
  EXPECT_EQ(Paths::DefaultDataDir(), fs::path("/home/player/.local/share/tervane"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Paths::DefaultDataDir(), fs::path("/home/player/.local/share/tervane"));
}

TEST(StorePaths, DataDirIsCreatedOnDemand) {
  fs::path root =
      fs::temp_directory_path() / (std::string("tervane-paths-") + std::to_string(::getpid()));
  fs::remove_all(root);

  Paths::SetDataDir(root / "custom" / "deep");
  // SetDataDir only records the path; the call to DataDir below creates it, missing parents
  // included.
  EXPECT_FALSE(fs::exists(root));
  EXPECT_EQ(Paths::DataDir(), root / "custom" / "deep");
  EXPECT_TRUE(fs::is_directory(root / "custom" / "deep"));

  ::setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
  // An empty path drops the override, so the default is worked out again from the environment just
  // set.
  Paths::SetDataDir({});
  EXPECT_EQ(Paths::DataDir(), root / "xdg" / "tervane");
  EXPECT_TRUE(fs::is_directory(root / "xdg" / "tervane"));
  fs::remove_all(root);
}

TEST(StorePaths, FolderThatCannotBeCreatedIsLogged) {
  fs::path root =
      fs::temp_directory_path() / (std::string("tervane-paths-") + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  // A regular file in the middle of the path makes creating the folder fail, whatever the user's
  // permissions. DataDir still returns the path and reports the failure through the log.
  std::ofstream(root / "file") << "x";
  Log::StartCapture();
  Paths::SetDataDir(root / "file" / "data");
  EXPECT_EQ(Paths::DataDir(), root / "file" / "data");
  EXPECT_TRUE(Log::Contains(LogLevel::Error, (root / "file" / "data").string()));
  fs::remove_all(root);
}

TEST(StorePaths, OneProcessAtATimeHoldsTheDataFolder) {
  fs::path root =
      fs::temp_directory_path() / (std::string("tervane-lock-") + std::to_string(::getpid()));
  fs::remove_all(root);
  Paths::SetDataDir(root / "a");

  // Another run of the game holds the folder until it ends.
  int ready[2], release[2];
  // ready carries the child's answer to the test, and release keeps the child alive until the test
  // closes its end.
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  pid_t other = ::fork();
  ASSERT_GE(other, 0);
  // The child closes its own copy of the write end of release, or its read would never see the end
  // of the pipe. It leaves through _exit so that it does not run the rest of the tests.
  if (other == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::close(ready[0]);
    ::close(release[1]);
    char byte = Paths::LockDataDir() == DataDirLock::Taken ? 'y' : 'n';
    if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
    if (::read(release[0], &byte, 1) < 0) ::_exit(3);  // returns when the test closes its end
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char byte = 0;
  // Blocks until the child has tried the lock, so the attempt below cannot come first.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  EXPECT_EQ(Paths::LockDataDir(), DataDirLock::HeldElsewhere);
  EXPECT_FALSE(Paths::HoldsDataDirLock());
  ::close(release[1]);
  ::waitpid(other, nullptr, 0);

  // Its end frees the folder; holding it twice is holding it.
  EXPECT_EQ(Paths::LockDataDir(), DataDirLock::Taken);
  EXPECT_EQ(Paths::LockDataDir(), DataDirLock::Taken);
  EXPECT_TRUE(Paths::HoldsDataDirLock());
  // Moving to another folder lets go of the old one.
  Paths::SetDataDir(root / "b");
  EXPECT_FALSE(Paths::HoldsDataDirLock());
  EXPECT_EQ(Paths::LockDataDir(), DataDirLock::Taken);
  Paths::UnlockDataDir();
  EXPECT_FALSE(Paths::HoldsDataDirLock());

  // A link planted where the lock file goes is not followed.
  fs::create_directories(root / "c");
  std::ofstream(root / "target") << "x";
  fs::create_symlink(root / "target", root / "c" / ".lock");
  Paths::SetDataDir(root / "c");
  Log::StartCapture();
  EXPECT_EQ(Paths::LockDataDir(), DataDirLock::Failed);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "cannot create the lock"));
  // Goes back to the default folder before the one in use is deleted.
  Paths::SetDataDir({});
  fs::remove_all(root);
}

}  // namespace
}  // namespace engine
