#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "content/sdk_services.h"
#include "platform/sdk/journal.h"
#include "platform/sdk/sdk_settings.h"

namespace {

struct RunResult {
  int exitCode = -1;
  std::string output;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Starts the game binary with its output in a file. With a signal, waits (bounded) until the run
// has printed `readyText`, then sends it.
RunResult RunGame(const std::string& args, int signal = 0, const std::string& readyText = {}) {
  std::string bin = std::string(TERVANE_TEST_BIN_DIR) + "/tervane";
  std::string out = testing::TempDir() + "tervane_run_" + std::to_string(getpid()) + ".log";
  std::remove(out.c_str());
  pid_t pid = fork();
  if (pid == 0) {
    FILE* f = std::freopen(out.c_str(), "w", stderr);
    (void)f;
    std::string cmd = "exec " + bin + " " + args;
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (signal != 0) {
    for (int i = 0; i < 600 && ReadFile(out).find(readyText) == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, signal);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.output = ReadFile(out);
  return result;
}

TEST(AppRun, LevelFlagDrivesThatLevelAndRejectsOthers) {
  std::string dir = testing::TempDir() + "tervane_data_level";
  // 30 s of the first ramp level: its course takes about 25 s at the autoplay's speed.
  RunResult r = RunGame("--headless --frames 1800 --level ramp:0 --data-dir " + dir);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("autoplay on RampLevel_1"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("reached the goal"), std::string::npos) << r.output;

  for (const char* bad : {"track", "track:-1", "race:0", "ramp:1x"}) {
    RunResult rejected = RunGame(std::string("--headless --frames 5 --level ") + bad);
    EXPECT_EQ(rejected.exitCode, 2) << bad;
    EXPECT_NE(rejected.output.find("--level takes"), std::string::npos) << rejected.output;
  }
}

TEST(AppRun, HeadlessRunForFixedFramesExitsCleanly) {
  std::string dir = testing::TempDir() + "tervane_data_frames";
  RunResult r = RunGame("--headless --frames 600 --data-dir " + dir);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("autoplay on the banked"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("quitting"), std::string::npos) << r.output;
}

TEST(AppRun, TerminationSignalEndsThroughTheQuitNotification) {
  std::string dir = testing::TempDir() + "tervane_data_signal";
  RunResult r = RunGame("--headless --data-dir " + dir, SIGTERM, "t=  2.0 s");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("quitting"), std::string::npos) << r.output;
}

TEST(AppRun, BadFlagIsRejectedWithUsage) {
  RunResult r = RunGame("--frames nope");
  EXPECT_NE(r.exitCode, 0);
}

TEST(AppRun, HeadlessRunWritesTheServiceJournals) {
  std::string dir = testing::TempDir() + "tervane_data_journal";
  std::filesystem::remove_all(dir);
  RunResult r = RunGame("--headless --frames 600 --data-dir " + dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (const char* service : {"ads", "direct_ads", "consent", "analytics", "remote_config",
                              "attribution", "device", "bidder"}) {
    std::string text = ReadFile(dir + "/journal/" + service + ".jsonl");
    EXPECT_NE(text.find(R"("call":"Started")"), std::string::npos) << service;
    EXPECT_NE(text.find(R"("mode":"policy")"), std::string::npos) << service;
  }
  // Keys are masked: the settings' SDK key never appears whole.
  std::string key =
      engine::sdk::SdkSettings::Load(tervane::content::SdkSettingsFile()).Key("mediationSdkKey");
  ASSERT_FALSE(key.empty());
  std::string ads = ReadFile(dir + "/journal/ads.jsonl");
  EXPECT_EQ(ads.find(key.substr(0, 12)), std::string::npos);
  EXPECT_NE(ads.find(engine::sdk::Journal::Mask(key)), std::string::npos);
  EXPECT_NE(ads.find(R"("fromFile":true)"), std::string::npos);
}

}  // namespace
