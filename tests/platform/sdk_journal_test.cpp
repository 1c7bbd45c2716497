/*
 * Checks the journal of service calls, the SDK thread's queue and the list of pending operations.
 * A journal entry carries a sequence number, thread name, frame and time from when it is written,
 * and goes to one file per service once a directory is set. The queue and the pending operations
 * stand still until a test drains or resolves them, which is what keeps the order of entries
 * fixed.
 */
#include <fstream>
#include <thread>

#include "platform/sdk/pending.h"
#include "sdk_fixture.h"

namespace engine::sdk::test {
namespace {

using ::testing::ElementsAre;

class SdkJournal : public SdkTest {};

// The last four show only when something is left to hide: "abcde" keeps "bcde" behind one star,
// while "abcd" is masked whole.
TEST(SdkJournalMask, KeepsOnlyTheLastFourCharacters) {
  struct Case {
    const char* secret;
    const char* masked;
  } cases[] = {
      {"", ""},
      {"abc", "***"},
      {"abcd", "****"},
      {"abcde", "*bcde"},
      {"3bae1ca6ed3b8c9b", "************8c9b"},
  };
  for (const auto& c : cases) EXPECT_EQ(Journal::Mask(c.secret), c.masked) << c.secret;
}

TEST_F(SdkJournal, EntriesKeepOrderThreadAndClockTime) {
  // Thirty frames at 60 per second put the clock at 0.5 s.
  Engine::RunFrames(30);
  Journal::Write("ads", "First", {{"n", 1}});
  // Joined at once, so the worker's entry lands before the SDK thread's.
  std::thread([] {
    Journal::NameThisThread("worker");
    Journal::Write("ads", "FromWorker");
  }).join();
  SdkThread::Post([] { Journal::Write("ads", "FromSdk"); });
  SdkThread::Drain();
  Journal::Write("analytics", "Other");

  EXPECT_THAT(CallsOn("ads"), ElementsAre("First@main", "FromWorker@worker", "FromSdk@sdk"));
  auto all = Journal::Entries();
  ASSERT_EQ(all.size(), 4u);
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].seq, all[i].seq);
  EXPECT_NEAR(all[0].time, 30.0 / 60.0, 1e-6);
  EXPECT_EQ(all[0].frame, 30);
  // Off the main thread the stamp is the main thread's last one, never a torn read of its clock.
  EXPECT_DOUBLE_EQ(all[2].time, all[0].time);
  EXPECT_EQ(all[0].args["n"], 1);
}

TEST_F(SdkJournal, FilesHoldOneJsonLinePerEntryPerService) {
  auto dir = dataDir_ / "journal";
  Journal::SetDirectory(dir);
  Journal::Write("ads", "LoadInterstitial", {{"unit", Journal::Mask("inter-unit-0001")}});
  Journal::Write("haptics", "Vibrate");
  Journal::Write("ads", "OnLoaded");

  // The files are read while the journal is still in use, so an entry must be readable there as
  // soon as Write returns.
  std::ifstream in(dir / "ads.jsonl");
  std::string line;
  std::vector<nlohmann::json> lines;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["call"], "LoadInterstitial");
  EXPECT_EQ(lines[0]["thread"], "main");
  EXPECT_EQ(lines[0]["args"]["unit"], "***********0001");
  EXPECT_EQ(lines[1]["call"], "OnLoaded");
  EXPECT_TRUE(std::filesystem::exists(dir / "haptics.jsonl"));

  // A new run starts each file afresh.
  Journal::SetDirectory(dir);
  Journal::Write("ads", "Again");
  std::ifstream again(dir / "ads.jsonl");
  int count = 0;
  while (std::getline(again, line)) ++count;
  EXPECT_EQ(count, 1);
}

TEST_F(SdkJournal, SdkThreadHoldsWorkUntilDrained) {
  std::vector<std::string> ran;
  SdkThread::Post([&] {
    ran.push_back("first:" + Journal::ThreadName());
    // Work posted by work runs in the same drain.
    SdkThread::Post([&] { ran.push_back("second:" + Journal::ThreadName()); });
  });
  Engine::RunFrames(10);
  EXPECT_TRUE(ran.empty());
  // Only the outer job counts yet; the inner one is posted when the outer runs, which makes the
  // drain below return 2.
  EXPECT_EQ(SdkThread::Pending(), 1u);
  EXPECT_EQ(SdkThread::Drain(), 2u);
  EXPECT_THAT(ran, ElementsAre("first:sdk", "second:sdk"));
  EXPECT_EQ(SdkThread::Drain(), 0u);
}

TEST_F(SdkJournal, PendingOperationsNeverCompleteByThemselvesInTests) {
  Sdk::mediation().Initialize();
  Sdk::analytics().CheckDependencies([](DependencyStatus) {});
  Sdk::remoteConfig().Fetch(std::chrono::seconds(0), [](TaskEnd) {});
  // Ten seconds of game time and then a drain: neither may finish any of the three.
  Engine::RunFrames(600);
  SdkThread::Drain();
  EXPECT_THAT(PendingOps::Names(),
              ElementsAre("ads/initialize", "analytics/dependencies", "remote_config/fetch"));
  EXPECT_FALSE(Sdk::mediation().IsInitialized());
}

}  // namespace
}  // namespace engine::sdk::test
