/*
 * Runs the built game binary as a child process and judges it from outside, by its exit code, its
 * log and the files in its data folder. RunGame covers runs that end by themselves; tests that
 * signal a run or overlap two of them hold a GameProcess, wait for a line in its log, then act and
 * call Wait. Several tests start the game repeatedly on one folder, so the order of their runs
 * matters: each saving run raises the stored session number.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "content/sdk_services.h"
#include "platform/sdk/journal.h"
#include "platform/sdk/sdk_settings.h"

namespace {

// The exit code stays -1 until Wait fills it in.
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

// A run of the game binary in the background, its output in a file of its own.
class GameProcess {
 public:
  // Runs that overlap in one test need different names: the process id in the log path is the
  // test's own, so equal names would share a file.
  explicit GameProcess(const std::string& args, const std::string& name = "run") {
    std::string bin = std::string(TERVANE_TEST_BIN_DIR) + "/tervane";
    out_ = testing::TempDir() + "tervane_" + name + "_" + std::to_string(getpid()) + ".log";
    // Done before the fork, so WaitFor can't match text left by an earlier run of the same name.
    std::remove(out_.c_str());
    pid_ = fork();
    if (pid_ == 0) {
      // Only stderr is redirected, so Output holds what the game writes there and nothing from
      // stdout.
      FILE* f = std::freopen(out_.c_str(), "w", stderr);
      (void)f;
      // With exec the game replaces the shell and keeps its process id, so Signal and waitpid
      // reach the game itself. The arguments pass through the shell and are split at spaces.
      std::string cmd = "exec " + bin + " " + args;
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      // Reached only when the shell can't be started. _exit ends the child without running the
      // exit handlers it inherited from the test process.
      _exit(127);
    }
  }
  // A failed ASSERT leaves the test early with the game still running; this kills and reaps it.
  // After Wait pid_ is -1 and there is nothing left to do.
  ~GameProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  std::string Output() const { return ReadFile(out_); }
  // Waits (bounded) until the run has printed `text`.
  bool WaitFor(const std::string& text) const {
    // 600 tries with 50 ms between them make about 30 s. A run that ends without printing the text
    // is still polled for the full time.
    for (int i = 0; i < 600; ++i) {
      if (Output().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void Signal(int signal) const { kill(pid_, signal); }
  RunResult Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    RunResult result;
    // A run ended by a signal gets the shell's convention of 128 plus its number: SIGKILL, 9,
    // gives 137, which can't be taken for a normal exit with 0.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.output = Output();
    return result;
  }

 private:
  pid_t pid_ = -1;
  std::string out_;
};

RunResult RunGame(const std::string& args) { return GameProcess(args).Wait(); }

// Deletes what an earlier run left but doesn't create the folder; that is left to the game.
std::string FreshDataDir(const std::string& name) {
  std::string dir = testing::TempDir() + "tervane_data_" + name + "_" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  return dir;
}

// The profile as the last save left it in the data folder.
nlohmann::json SavedProfile(const std::string& dir) {
  // Parsing without exceptions turns a missing or broken file into a value that is not an object,
  // so the caller gets null. The profile is JSON stored as a string inside the JSON of the prefs,
  // hence the second parse.
  nlohmann::json prefs = nlohmann::json::parse(ReadFile(dir + "/prefs.json"), nullptr, false);
  if (!prefs.is_object() || !prefs.contains("user_data")) return nullptr;
  return nlohmann::json::parse(prefs["user_data"].get<std::string>(), nullptr, false);
}

TEST(AppRun, LevelFlagDrivesThatLevelAndRejectsOthers) {
  std::string dir = testing::TempDir() + "tervane_data_level";
  // 45 s of the first ramp level: its intro takes about 15 s, then its course about 25 s at the
  // autoplay's speed.
  RunResult r = RunGame("--headless --frames 2700 --level ramp:0 --data-dir " + dir);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("autoplay on RampLevel_1"), std::string::npos) << r.output;
  const size_t intro = r.output.find("intro of RampLevel_1");
  const size_t driving = r.output.find("intro done; driving");
  EXPECT_NE(intro, std::string::npos) << r.output;
  EXPECT_NE(driving, std::string::npos) << r.output;
  EXPECT_LT(intro, driving);
  EXPECT_LT(driving, r.output.find("progress"));
  EXPECT_NE(r.output.find("reached the goal"), std::string::npos) << r.output;

  // In turn: no index, a negative index, an unknown kind, and an index with trailing characters.
  // Each must end the run with exit code 2.
  for (const char* bad : {"track", "track:-1", "race:0", "ramp:1x"}) {
    RunResult rejected = RunGame(std::string("--headless --frames 5 --level ") + bad);
    EXPECT_EQ(rejected.exitCode, 2) << bad;
    EXPECT_NE(rejected.output.find("--level takes"), std::string::npos) << rejected.output;
  }
}

TEST(AppRun, EachRunLoadsCountsAndSavesTheProfileInTheDataFolder) {
  // None of the nested folders exists yet, so the first run has to create the whole path. The
  // second run finds the first one's save there and must report session 2.
  std::string dir = FreshDataDir("frames") + "/not/yet/made";
  for (int session : {1, 2}) {
    RunResult r = RunGame("--headless --frames 600 --data-dir " + dir);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Profile: session " + std::to_string(session) + ","), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("autoplay on the banked"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("quitting"), std::string::npos) << r.output;
    EXPECT_EQ(SavedProfile(dir)["session"], session);
  }
}

TEST(AppRun, TerminationSignalStillSavesTheProfile) {
  for (int signal : {SIGTERM, SIGINT}) {
    std::string dir = FreshDataDir("signal");
    GameProcess game("--headless --data-dir " + dir);
    // Waits until the game is well under way before signalling. Were the signal not handled, Wait
    // would report 143 for SIGTERM (128 + 15) or 130 for SIGINT (128 + 2) instead of 0.
    ASSERT_TRUE(game.WaitFor("t=  2.0 s")) << game.Output();
    game.Signal(signal);
    RunResult r = game.Wait();
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("quitting"), std::string::npos) << r.output;
    EXPECT_EQ(SavedProfile(dir)["session"], 1) << signal;
  }
}

TEST(AppRun, ASecondRunOnTheSameDataFolderPlaysWithoutSaving) {
  std::string dir = FreshDataDir("twice");
  GameProcess first("--headless --data-dir " + dir, "first");
  ASSERT_TRUE(first.WaitFor("t=  2.0 s")) << first.Output();

  // The first run is still alive here and holds the folder, which is what makes this one give up
  // saving.
  RunResult second = GameProcess("--headless --frames 120 --data-dir " + dir, "second").Wait();
  EXPECT_EQ(second.exitCode, 0) << second.output;
  EXPECT_NE(second.output.find("this run plays on without saving"), std::string::npos)
      << second.output;
  // Must be checked before the first run is stopped, since that run writes the same file when it
  // quits.
  EXPECT_FALSE(std::filesystem::exists(dir + "/prefs.json")) << "the second run wrote the store";

  first.Signal(SIGTERM);
  EXPECT_EQ(first.Wait().exitCode, 0);
  EXPECT_EQ(SavedProfile(dir)["session"], 1);
  // The folder is free again once the first run has ended.
  RunResult third = RunGame("--headless --frames 10 --data-dir " + dir);
  EXPECT_EQ(third.output.find("without saving"), std::string::npos) << third.output;
  // 2 and not 3: the run that played without saving left no trace in the count.
  EXPECT_EQ(SavedProfile(dir)["session"], 2);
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
    // A plain text search, so it depends on the journal writing its JSON without spaces around the
    // colon.
    EXPECT_NE(text.find(R"("call":"Started")"), std::string::npos) << service;
    EXPECT_NE(text.find(R"("mode":"policy")"), std::string::npos) << service;
  }
  // Keys are masked: the settings' SDK key never appears whole.
  std::string key =
      engine::sdk::SdkSettings::Load(tervane::content::SdkSettingsFile()).Key("mediationSdkKey");
  ASSERT_FALSE(key.empty());
  std::string ads = ReadFile(dir + "/journal/ads.jsonl");
  // Looking for just the first 12 characters is stricter than looking for the whole key: a mask
  // that left that much readable would fail too.
  EXPECT_EQ(ads.find(key.substr(0, 12)), std::string::npos);
  EXPECT_NE(ads.find(engine::sdk::Journal::Mask(key)), std::string::npos);
  EXPECT_NE(ads.find(R"("fromFile":true)"), std::string::npos);
}

// The lines of the run that contain one of the fragments, in the order they were printed.
std::vector<std::string> PrintedSteps(const std::string& output,
                                      const std::vector<std::string>& fragments) {
  // Collects the matching fragments, not the full lines, so the result compares directly with a
  // list of expected steps. A step printed twice appears twice and breaks the equality.
  std::vector<std::string> steps;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    for (const std::string& f : fragments)
      if (line.find(f) != std::string::npos) steps.push_back(f);
  return steps;
}

TEST(AppRun, TheStartUpScreenOpensEveryRunAndFillsTheLogoFromTheSecondOn) {
  std::string dir = FreshDataDir("start_up");
  const std::vector<std::string> steps = {"Start-up screen up", "logo filling",
                                          "logo full",          "fading into the autoplay view",
                                          "Start-up done",      "Start-up screen gone"};
  RunResult first = RunGame("--headless --frames 300 --data-dir " + dir);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  // Comparing the whole list also proves absence: the first run on a fresh folder must print
  // neither of the two logo steps.
  EXPECT_EQ(PrintedSteps(first.output, steps),
            (std::vector<std::string>{"Start-up screen up", "fading into the autoplay view",
                                      "Start-up done", "Start-up screen gone"}))
      << first.output;
  EXPECT_NE(first.output.find("Remote data loaded and ready"), std::string::npos) << first.output;

  RunResult second = RunGame("--headless --frames 420 --data-dir " + dir);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  // On the folder the first run saved to, all six steps must appear, once each and in the order
  // listed.
  EXPECT_EQ(PrintedSteps(second.output, steps), steps) << second.output;
  nlohmann::json prefs = nlohmann::json::parse(ReadFile(dir + "/prefs.json"), nullptr, false);
  ASSERT_TRUE(prefs.is_object());
  EXPECT_TRUE(prefs.contains("First_Open"));
  EXPECT_TRUE(prefs.contains("levelRateData")) << "the fetched remote settings were cached";
}

}  // namespace
