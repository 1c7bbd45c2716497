/*
 * Exercises the Prefs key-value store: typed reads, the JSON file behind it, recovery from a
 * damaged file, and saves that fail, race or are killed halfway. Prefs is one store per process,
 * so the fixture points it at a fresh folder before a test. Values live in memory until Save
 * writes them, and Reload throws the memory away and reads the file, which is how the tests prove
 * what reached the disk. The crash and two-writer tests fork real processes and mark a complete
 * save with a generation number, so a mixture of two saves can be recognised.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "platform/core/log.h"
#include "platform/store/prefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const fs::path& file, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // caller goes on.
  std::ofstream(file, std::ios::binary) << text;
}

// Matches on the start of the name, because the files looked for carry endings the tests do not
// know in advance.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  return found;
}

std::vector<fs::path> AsideFiles(const fs::path& dir) {
  return FilesStartingWith(dir, "prefs.json.corrupt-");
}

std::vector<fs::path> TempFiles(const fs::path& dir) {
  return FilesStartingWith(dir, "prefs.json.tmp");
}

// Gives a test its own folder, named after the process id and the test, so parallel runs do not
// meet. Opening prefs.json there, before it exists, starts the test with no stored keys.
class StorePrefs : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           (std::string("tervane-prefs-") + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "prefs.json";
    Prefs::Open(file_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  fs::path file_;
};

TEST_F(StorePrefs, ValuesAreTypedByKey) {
  Prefs::SetInt("coins", 250);
  Prefs::SetFloat("volume", 0.8f);
  Prefs::SetString("name", "Ana");
  EXPECT_EQ(Prefs::GetInt("coins"), 250);
  EXPECT_EQ(Prefs::GetFloat("volume"), 0.8f);
  EXPECT_EQ(Prefs::GetString("name"), "Ana");
  EXPECT_TRUE(Prefs::HasKey("coins"));

  // Another type than the stored one reads as the default.
  EXPECT_EQ(Prefs::GetFloat("coins", -1), -1.0f);
  // The stored type decides and nothing is converted: the int 250 is not handed out as "250".
  EXPECT_EQ(Prefs::GetString("coins", "none"), "none");
  EXPECT_EQ(Prefs::GetInt("volume", 7), 7);
  EXPECT_EQ(Prefs::GetInt("name"), 0);
  EXPECT_EQ(Prefs::GetInt("missing", 3), 3);
  EXPECT_EQ(Prefs::GetString("missing"), "");
  EXPECT_FALSE(Prefs::HasKey("missing"));

  // Setting another type replaces the value and its type.
  Prefs::SetString("coins", "many");
  EXPECT_EQ(Prefs::GetInt("coins", -5), -5);
  EXPECT_EQ(Prefs::GetString("coins"), "many");

  Prefs::DeleteKey("coins");
  EXPECT_FALSE(Prefs::HasKey("coins"));
  EXPECT_EQ(Prefs::GetString("coins", "gone"), "gone");
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("volume"));
  EXPECT_FALSE(Prefs::HasKey("name"));
}

TEST_F(StorePrefs, SavedValuesReadBackAfterAFreshLoad) {
  const std::string tricky = "quote \" slash \\ line\n tab\t \xC3\xA9\xE6\x97\xA5 {}";
  Prefs::SetInt("max", std::numeric_limits<int>::max());
  Prefs::SetInt("min", std::numeric_limits<int>::min());
  Prefs::SetFloat("tenth", 0.1f);
  Prefs::SetFloat("whole", 2.0f);
  Prefs::SetFloat("huge", std::numeric_limits<float>::max());
  Prefs::SetFloat("tiny", 1e-45f);
  Prefs::SetFloat("negative", -123.456f);
  Prefs::SetString("text", tricky);
  Prefs::SetString("empty", "");
  ASSERT_TRUE(Prefs::Save());

  Prefs::SetInt("unsaved", 1);
  // Reload discards what was not saved, so the checks that follow see only what came from the
  // file.
  Prefs::Reload();
  EXPECT_FALSE(Prefs::HasKey("unsaved"));
  EXPECT_EQ(Prefs::GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(Prefs::GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(Prefs::GetFloat("tenth"), 0.1f);
  EXPECT_EQ(Prefs::GetFloat("whole"), 2.0f);
  EXPECT_EQ(Prefs::GetInt("whole", -1), -1);  // still a float, though a whole number
  EXPECT_EQ(Prefs::GetFloat("huge"), std::numeric_limits<float>::max());
  EXPECT_EQ(Prefs::GetFloat("tiny"), 1e-45f);
  EXPECT_EQ(Prefs::GetFloat("negative"), -123.456f);
  EXPECT_EQ(Prefs::GetString("text"), tricky);
  EXPECT_TRUE(Prefs::HasKey("empty"));

  std::string text = ReadText(file_);
  EXPECT_NE(text.find("\"tenth\": 0.1,"), std::string::npos) << text;
  // "whole" is followed by a line break instead of a comma because it is the last key in the file.
  // The ".0" is what lets it come back as a float and not as an int.
  EXPECT_NE(text.find("\"whole\": 2.0\n"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
}

TEST_F(StorePrefs, DirtyTracksUnsavedChanges) {
  EXPECT_FALSE(Prefs::Dirty());
  Prefs::SetInt("a", 1);
  EXPECT_TRUE(Prefs::Dirty());
  EXPECT_FALSE(fs::exists(file_));  // no save behind the game's back
  ASSERT_TRUE(Prefs::Save());
  EXPECT_FALSE(Prefs::Dirty());

  // Storing the value already held and deleting a key that does not exist change nothing, so the
  // store stays clean.
  Prefs::SetInt("a", 1);
  Prefs::DeleteKey("missing");
  EXPECT_FALSE(Prefs::Dirty());
  Prefs::SetInt("a", 2);
  EXPECT_TRUE(Prefs::Dirty());
  ASSERT_TRUE(Prefs::Save());
  Prefs::DeleteAll();
  EXPECT_TRUE(Prefs::Dirty());
  ASSERT_TRUE(Prefs::Save());
  Prefs::Reload();
  EXPECT_FALSE(Prefs::HasKey("a"));
}

TEST_F(StorePrefs, CorruptStoreIsMovedAsideAndPlayGoesOn) {
  // The binary case passes its length explicitly, because the text starts with a zero byte that
  // would otherwise end it. Two cases are valid JSON whose root is not an object; they count as
  // corrupt too.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"torn", R"({"coins": 25, "name": "An)"},
      {"not json", "coins=25"},
      {"binary", std::string("\x00\xff\x13{", 4)},
      {"array root", "[1, 2]"},
      {"number root", "25"},
      {"nested 100 KB deep under a key",
       R"({"coins": 25, "x": )" + std::string(50000, '[') + std::string(50000, ']') + "}"},
      {"nested 100 KB deep", std::string(100000, '{')},
  };
  Log::StartCapture();
  for (const auto& [label, content] : cases) {
    SCOPED_TRACE(label);
    // Removes the file set aside by the previous case, so the count of one below belongs to this
    // case.
    for (const auto& p : AsideFiles(dir_)) fs::remove(p);
    Log::ClearCaptured();
    WriteText(file_, content);

    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("coins"));
    // Dropping a damaged file is not a change to be saved.
    EXPECT_FALSE(Prefs::Dirty());
    auto aside = AsideFiles(dir_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(aside[0]), content);  // kept for inspection, not lost
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, file_.string()));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, aside[0].string()));

    Prefs::SetInt("coins", 5);
    ASSERT_TRUE(Prefs::Save());
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("coins"), 5);
  }
}

TEST_F(StorePrefs, UnreadableStoreIsMovedAsideToo) {
  // The inner folder makes this one non-empty, so it has to be moved as a whole; a plain remove
  // would fail.
  fs::create_directories(file_ / "inner");  // a folder where the file should be
  Log::StartCapture();
  Prefs::Reload();
  auto aside = AsideFiles(dir_);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(fs::is_directory(aside[0] / "inner"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "cannot read"));
  Prefs::SetString("k", "v");
  ASSERT_TRUE(Prefs::Save());
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetString("k"), "v");
}

TEST_F(StorePrefs, EntriesOfUnknownTypesAreSkippedWithAWarning) {
  // Builds a list of 100001 zeros, to show that the warning does not grow with the value it skips.
  std::string longList = "[0";
  for (int i = 0; i < 100000; ++i) longList += ",0";
  longList += "]";
  std::string longKey(5000, 'k');
  // The 200 levels under "deep" cost only that entry, unlike the 50000 levels in the corrupt-store
  // test, which cost the whole file. "big" is a whole number but does not fit an int.
  WriteText(file_, R"({"coins": 3, "flag": true, "list": [1], "big": 99999999999, "name": "x",)"
                   R"("deep": )" +
                       std::string(200, '[') + std::string(200, ']') + R"(, "wide": )" + longList +
                       ", \"" + longKey + R"(": {"a": 1}})");
  Log::StartCapture();
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("coins"), 3);
  EXPECT_EQ(Prefs::GetString("name"), "x");
  for (const char* key : {"flag", "list", "big", "deep", "wide"}) {
    EXPECT_FALSE(Prefs::HasKey(key)) << key;
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, std::string("\"") + key + "\"")) << key;
  }
  // Arrays are described by kind, while a short number is quoted as it stands.
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "(an array)"));
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "(99999999999)"));
  // Each warning stays a line, however large the value or key it skips.
  for (const LogLine& line : Log::Captured())
    EXPECT_LT(line.text.size(), 300u + file_.string().size()) << line.text.substr(0, 300);
  // One unusable entry does not make the file corrupt, so it stays where it is.
  EXPECT_TRUE(AsideFiles(dir_).empty());
}

TEST_F(StorePrefs, FailedSaveKeepsTheOldFileAndStaysDirty) {
  Prefs::SetInt("coins", 1);
  ASSERT_TRUE(Prefs::Save());
  // A full disk, as far as this process goes: writing past a few bytes fails.
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit tiny = old;
  // Only the soft limit is lowered, which lets the process raise it again afterwards. Exceeding it
  // sends SIGXFSZ, which ends the process by default; with the signal ignored, the write returns
  // an error instead.
  tiny.rlim_cur = 4;
  ::setrlimit(RLIMIT_FSIZE, &tiny);
  Prefs::SetInt("coins", 2);
  Log::StartCapture();
  Log::SetEcho(false);
  // The result is kept and checked only after the old limit is back, so the checks do not run
  // under the 4-byte cap.
  bool saved = Prefs::Save();
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(saved);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "prefs: cannot save " + file_.string()));
  EXPECT_TRUE(Prefs::Dirty());
  // The file still holds 1 while memory holds 2: a failed save must not touch the last good file.
  EXPECT_EQ(nlohmann::json::parse(ReadText(file_))["coins"], 1);
  EXPECT_TRUE(TempFiles(dir_).empty());

  // Nothing is set again here; the value 2 is still waiting in memory and the retry writes it.
  ASSERT_TRUE(Prefs::Save());
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("coins"), 2);
}

TEST_F(StorePrefs, SavingNeverWritesThroughALinkLeftAtATemporaryName) {
  fs::path victim = dir_ / "victim.txt";
  WriteText(victim, "keep me");
  // A save that opened this name for writing would follow the link and overwrite the victim file.
  fs::create_symlink(victim, dir_ / "prefs.json.tmp");
  Prefs::SetString("name", "Ana");
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(ReadText(victim), "keep me");
  EXPECT_TRUE(fs::is_symlink(dir_ / "prefs.json.tmp"));
  // The count also shows that the save left no temporary file of its own behind.
  EXPECT_EQ(TempFiles(dir_).size(), 1u);  // only the planted link
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetString("name"), "Ana");
}

TEST_F(StorePrefs, ReadOnlyStoreKeepsChangesInMemoryAndSaysWhyOnce) {
  Prefs::SetInt("coins", 1);
  ASSERT_TRUE(Prefs::Save());
  Log::StartCapture();
  Prefs::SetReadOnly("another run is using the data folder");
  Prefs::SetInt("coins", 2);
  EXPECT_FALSE(Prefs::Save());
  EXPECT_FALSE(Prefs::Save());
  // Two saves were refused but the reason is logged once, so a game that saves often does not fill
  // the log.
  EXPECT_EQ(Log::Count("another run is using the data folder"), 1);
  EXPECT_EQ(Prefs::GetInt("coins"), 2);
  EXPECT_TRUE(Prefs::Dirty());
  EXPECT_EQ(nlohmann::json::parse(ReadText(file_))["coins"], 1);

  Prefs::SetReadOnly("");
  // The change made while saving was refused is still in memory and now reaches the file.
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(nlohmann::json::parse(ReadText(file_))["coins"], 2);
}

TEST_F(StorePrefs, WritesFromAnotherThreadAreKept) {
  constexpr int kCount = 2000;
  // The two threads use separate key prefixes, so no write replaces another and the full 4000
  // values must be there at the end.
  std::thread network([] {
    for (int i = 0; i < kCount; ++i) Prefs::SetInt(std::string("ad") + std::to_string(i), i);
  });
  for (int i = 0; i < kCount; ++i) {
    Prefs::SetString(std::string("main") + std::to_string(i), std::to_string(i));
    // The key may not have been written yet, so the result is ignored; the call is there to read
    // while the other thread writes.
    Prefs::GetInt(std::string("ad") + std::to_string(i / 2));
    // Saves at 0, 500, 1000 and 1500, while the other thread may still be adding keys.
    if (i % 500 == 0) Prefs::Save();
  }
  // The final save has to come after the join, or late writes would be missing from the file.
  network.join();
  ASSERT_TRUE(Prefs::Save());
  EXPECT_FALSE(Prefs::Dirty());
  Prefs::Reload();
  for (int i = 0; i < kCount; ++i) {
    // The default of -1 tells a lost key from a stored 0, which is the value of "ad0".
    ASSERT_EQ(Prefs::GetInt(std::string("ad") + std::to_string(i), -1), i);
    ASSERT_EQ(Prefs::GetString(std::string("main") + std::to_string(i)), std::to_string(i));
  }
}

// The crash test: a writer killed at any moment leaves a whole generation, old or new.
constexpr int kCrashKeys = 200;

std::string CrashKey(int i) { return std::string("k") + std::to_string(i); }

// Stores the same number in 202 entries. Generation 7 sets k0 to k199 to 7, f to 7.5 and s to
// "gen-7", so any two entries that disagree reveal a mixture.
void WriteGeneration(int generation) {
  for (int i = 0; i < kCrashKeys; ++i) Prefs::SetInt(CrashKey(i), generation);
  Prefs::SetFloat("f", generation + 0.5f);
  Prefs::SetString("s", std::string("gen-") + std::to_string(generation));
}

// Runs in the child and saves one generation after another until it is killed. It does not return,
// because going back would continue the test in a second process. The exit codes 2 and 3 stand for
// a failed save and a failed signal to the parent.
[[noreturn]] void RunWriter(int first, int readyFd) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  Log::SetEcho(false);
  for (int generation = first; generation < first + 100000; ++generation) {
    WriteGeneration(generation);
    if (!Prefs::Save()) ::_exit(2);
    // Written once, after the first save is complete, so the parent knows that the file has moved
    // past the previous round.
    if (generation == first && ::write(readyFd, "r", 1) != 1) ::_exit(3);
  }
  ::_exit(0);
}

// The generation the file holds; fails the test if it is torn or mixed.
int CheckedGeneration(const fs::path& file) {
  std::string text = ReadText(file);
  // With exceptions turned off, a text that does not parse gives a discarded value, which is not
  // an object and fails the next check.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  EXPECT_TRUE(j.is_object()) << "torn store:\n" << text;
  if (!j.is_object()) return -1;
  // Catches entries that are missing or left over, which comparing values alone would not fully
  // show.
  EXPECT_EQ(j.size(), size_t(kCrashKeys + 2)) << text;
  int generation = j.value(CrashKey(0), -1);
  for (int i = 1; i < kCrashKeys; ++i)
    EXPECT_EQ(j.value(CrashKey(i), -1), generation) << "mixed generations at " << CrashKey(i);
  EXPECT_EQ(j.value("f", -1.0), generation + 0.5);
  EXPECT_EQ(j.value("s", std::string()), std::string("gen-") + std::to_string(generation));
  return generation;
}

TEST_F(StorePrefs, KilledWriterAlwaysLeavesAWholeGeneration) {
  WriteGeneration(0);
  ASSERT_TRUE(Prefs::Save());
  std::mt19937 rng(20261226);
  int last = 0;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(std::string("round ") + std::to_string(round));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      // Starts one above the last generation found, so progress can be told from an untouched
      // file.
      RunWriter(last + 1, ready[1]);
    }
    ::close(ready[1]);
    char byte = 0;
    // Returns 0 instead of 1 if the child ends before its first save. That works only because the
    // parent has closed its own copy of the write end.
    bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    // Waits between 0 and 2999 microseconds, so over the 30 rounds the kill lands at different
    // points of a save.
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(started) << "writer failed before its first save";
    // The child must have died from the signal; an ordinary exit would mean that a save failed or
    // the loop ran out.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer exited early";

    int generation = CheckedGeneration(file_);
    // The checks inside CheckedGeneration do not stop the test themselves, so it ends here before
    // a bad value becomes the next starting point.
    if (HasFailure()) return;
    // The writer had finished one save before the kill, so the file moved on.
    EXPECT_GT(generation, last);
    // The child's changes never reached this process's memory, so the last generation has to be
    // loaded from the file.
    Prefs::Reload();
    ASSERT_EQ(Prefs::GetInt(CrashKey(kCrashKeys - 1), -1), generation);
    last = generation;
  }
  EXPECT_TRUE(AsideFiles(dir_).empty());
}

// Two runs of the game on one folder: each writer's file is whole whenever anyone looks.
TEST_F(StorePrefs, TwoWritersAtOnceNeverTearTheStore) {
  constexpr int kSaves = 300;
  WriteGeneration(0);
  ASSERT_TRUE(Prefs::Save());
  std::vector<pid_t> writers;
  for (int w = 0; w < 2; ++w) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      Log::SetEcho(false);
      // The ranges do not overlap: the first writer uses 1 to 300, the second 100001 to 100300, so
      // the number tells whose save is in the file.
      for (int generation = 1 + w * 100000; generation <= w * 100000 + kSaves; ++generation) {
        WriteGeneration(generation);
        if (!Prefs::Save()) ::_exit(2);
      }
      ::_exit(0);
    }
    writers.push_back(pid);
  }
  // Reads the file over and over while the writers run, and stops at the first failure.
  while (!writers.empty() && !HasFailure()) {
    CheckedGeneration(file_);
    std::erase_if(writers, [](pid_t pid) {
      int status = 0;
      // WNOHANG makes waitpid return 0 for a writer still running, which keeps it in the list
      // without blocking the checks.
      if (::waitpid(pid, &status, WNOHANG) != pid) return false;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed to save";
      return true;
    });
  }
  // Writers are left here only if the loop stopped on a failure; they are killed and reaped so
  // that none outlives the test.
  for (pid_t pid : writers) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  int last = CheckedGeneration(file_);
  // Either writer may have saved last, but the file must then hold that writer's final generation,
  // 300 or 100300.
  EXPECT_TRUE(last == kSaves || last == 100000 + kSaves) << last;
  EXPECT_TRUE(TempFiles(dir_).empty());
}

}  // namespace
}  // namespace engine
