#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>

#include "platform/core/log.h"
#include "platform/store/paths.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(StorePaths, DefaultFollowsXdgThenHome) {
  ::setenv("HOME", "/home/player", 1);
  ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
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
  EXPECT_FALSE(fs::exists(root));
  EXPECT_EQ(Paths::DataDir(), root / "custom" / "deep");
  EXPECT_TRUE(fs::is_directory(root / "custom" / "deep"));

  ::setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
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
  std::ofstream(root / "file") << "x";
  Log::StartCapture();
  Paths::SetDataDir(root / "file" / "data");
  EXPECT_EQ(Paths::DataDir(), root / "file" / "data");
  EXPECT_TRUE(Log::Contains(LogLevel::Error, (root / "file" / "data").string()));
  fs::remove_all(root);
}

}  // namespace
}  // namespace engine
