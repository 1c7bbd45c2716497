/*
 * Checks the SerializeEventHandler component, which ties the profile and the audio volumes to the
 * engine's life cycle. Creating one loads the profile and sets the stored music and effect
 * volumes; a pause or quit event writes the state back to Prefs. The tests drive this through
 * engine events and then reread the store from disk, so a value that was only held in memory does
 * not pass. The last two cases work as a pair: one saves a fully filled profile, then starts this
 * program again to load it in a process with no shared memory.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "foundation/audio/audio_master.h"
#include "foundation/profile/serialize_event_handler.h"
#include "foundation/profile/user_data.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/store/json_record.h"
#include "profile_test_support.h"

namespace tervane {
namespace {

using engine::Prefs;
using Json = nlohmann::ordered_json;

// The parent sets these three before it forks, and the child inherits them across execv.
constexpr const char* kChildDataDirEnv = "TERVANE_PROFILE_CHILD_DATA_DIR";
constexpr const char* kChildOutputEnv = "TERVANE_PROFILE_CHILD_OUTPUT";
constexpr const char* kChildNowEnv = "TERVANE_PROFILE_CHILD_NOW";

// The object is active, so the keeper's startup, with its profile load, has run when this returns.
// For a duplicate keeper the object is already destroyed by then.
SerializeEventHandler* CreateKeeper(const char* name = "SerializeEventHandler") {
  return engine::GameObject::Create(name)->AddComponent<SerializeEventHandler>();
}

AudioMaster& Audio() { return *AudioMaster::GetInstance(); }

// The reload makes the result come from the file and not from values still in memory. With no
// stored profile the text parses as an empty object, so a lookup gives null and the caller's
// comparison fails instead of the parse throwing.
Json StoredProfileOnDisk() {
  Prefs::Reload();
  return Json::parse(Prefs::GetString(UserData::kUserDataKey, "{}"));
}

class ProfileKeeperTest : public testing::ProfileTest {};

TEST_F(ProfileKeeperTest, CreationLoadsTheProfileAndRestoresTheStoredVolumes) {
  Prefs::SetFloat(SerializeEventHandler::kMusicVolumeKey, 0.3f);
  Prefs::SetFloat(SerializeEventHandler::kEffectVolumeKey, 0.6f);
  // Nothing is stored for this group, so the keeper must leave it at 0.4.
  Audio().SetVolume(AudioGroup::Car, 0.4f);
  auto* keeper = CreateKeeper();
  EXPECT_TRUE(UserData::IsLoaded());
  EXPECT_EQ(keeper->userData, UserData::current);
  EXPECT_FLOAT_EQ(Audio().GetVolume(AudioGroup::Music), 0.3f);
  EXPECT_FLOAT_EQ(Audio().GetVolume(AudioGroup::Effect), 0.6f);
  EXPECT_FLOAT_EQ(Audio().GetVolume(AudioGroup::Car), 0.4f);
  EXPECT_EQ(keeper->gameObject()->scene(), &engine::SceneManager::GetActiveScene());
}

TEST_F(ProfileKeeperTest, VolumesDefaultToFullWhenNothingIsStored) {
  // Moves the volume off full first, so that the 1.0 below can only come from the keeper.
  Audio().SetVolume(AudioGroup::Music, 0.2f);
  CreateKeeper();
  EXPECT_FLOAT_EQ(Audio().GetVolume(AudioGroup::Music), 1.0f);
  EXPECT_FLOAT_EQ(Audio().GetVolume(AudioGroup::Effect), 1.0f);
}

// The next scene's keeper must not put back the volumes of the last save over the player's change.
TEST_F(ProfileKeeperTest, ALaterKeeperKeepsAVolumeChangedSinceTheLastSave) {
  Prefs::SetFloat(SerializeEventHandler::kMusicVolumeKey, 0.3f);
  auto* first = CreateKeeper();
  Audio().SetVolume(AudioGroup::Music, 0.8f);
  // The first keeper must be gone before the next is created, or the new one would destroy itself
  // as a duplicate.
  engine::DestroyImmediate(first->gameObject());
  CreateKeeper();
  EXPECT_FLOAT_EQ(Audio().GetVolume(AudioGroup::Music), 0.8f);
  engine::Engine::SendApplicationPause(true);
  Prefs::Reload();
  EXPECT_FLOAT_EQ(Prefs::GetFloat(SerializeEventHandler::kMusicVolumeKey), 0.8f);
}

TEST_F(ProfileKeeperTest, PauseWritesVolumesAndProfileAndResumeWritesNothing) {
  auto* keeper = CreateKeeper();
  // Cleared so that the true seen after the pause must have been set by the pause.
  keeper->saveData = false;
  UserData::current->cash = 123;
  Audio().SetVolume(AudioGroup::Music, 0.25f);
  Audio().SetVolume(AudioGroup::Effect, 0.75f);
  engine::Engine::RunFrames(2);
  engine::Engine::SendApplicationPause(true);
  EXPECT_TRUE(keeper->saveData);
  EXPECT_FALSE(Prefs::Dirty()) << "the store is flushed";
  EXPECT_EQ(StoredProfileOnDisk()["cash"], 123);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(SerializeEventHandler::kMusicVolumeKey), 0.25f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(SerializeEventHandler::kEffectVolumeKey), 0.75f);

  // Brings the profile back to what is on disk, then changes cash to 5 without saving. If resuming
  // wrote anything, the file would show 5 in place of 123.
  Prefs::Reload();
  ASSERT_TRUE(UserData::Load(true));
  UserData::current->cash = 5;
  engine::Engine::SendApplicationPause(false);
  EXPECT_EQ(StoredProfileOnDisk()["cash"], 123);
}

TEST_F(ProfileKeeperTest, QuitWritesTheProfile) {
  CreateKeeper();
  UserData::current->diamond = 17;
  engine::Engine::SendApplicationQuit();
  EXPECT_EQ(StoredProfileOnDisk()["diamond"], 17);
}

TEST_F(ProfileKeeperTest, ASecondKeeperDestroysItselfAndTouchesNothing) {
  Prefs::SetFloat(SerializeEventHandler::kMusicVolumeKey, 0.3f);
  CreateKeeper("Keeper");
  auto profile = UserData::current;
  Audio().SetVolume(AudioGroup::Music, 0.7f);
  // The Ref turns false once its object is destroyed, where a plain pointer would dangle.
  engine::Ref<engine::GameObject> second = engine::GameObject::Create("Keeper (1)");
  second->AddComponent<SerializeEventHandler>();
  EXPECT_FALSE(second) << "destroyed at once";
  EXPECT_TRUE(engine::Log::Contains("Duplicate Singleton: Destroy Keeper (1)"));
  EXPECT_EQ(UserData::current, profile);
  // Every load adds one to the session count, so 1 shows that the second keeper did not load
  // again. Likewise, volume 0.7 shows that it did not put back the stored 0.3.
  EXPECT_EQ(profile->session, 1);
  EXPECT_FLOAT_EQ(Audio().GetVolume(AudioGroup::Music), 0.7f);
}

TEST_F(ProfileKeeperTest, SurvivesSceneLoadsWhenTheSceneSaysSo) {
  auto* go = engine::GameObject::Create("Keeper");
  // The flag has to be set before startup runs. On an inactive object AddComponent holds startup
  // back until SetActive(true); on an active one it would run with the flag still unset.
  go->SetActive(false);
  auto* keeper = go->AddComponent<SerializeEventHandler>();
  keeper->dontDestroyOnLoad = true;
  go->SetActive(true);
  EXPECT_TRUE(UserData::IsLoaded());
  EXPECT_EQ(go->scene(), &engine::SceneManager::dontDestroyOnLoadScene());
}

// Gives every stored field a value unlike a new profile's, so a field lost on the way shows.
void FillEveryStoredField(UserData& p) {
  p.name = "Racer";
  p.level = 4;
  p.levelTrack = 12;
  p.levelRamp = 6;
  p.levelFree = 3;
  p.levelRace = 5;
  p.cash = 98765;
  p.diamond = 432;
  p.dayActive = 9;
  p.session = 20;
  p.rated = true;
  p.highScore = 77;
  p.nitroCount = 3;
  p.isNitroUnlocked = true;
  p.adsData.interstitialImpression = 14;
  p.adsData.rewardedImpression = 6;
  p.adsData.AddRewardedAdsCount("car_13", 2);
  p.adsData.AddRewardedAdsCount("car_14", 1);
  p.carData.currentCarShownIndex = 2;
  p.carData.selectedCarIds = {"car_10", "car_13", "car_9", "car_2"};
  p.carData.selectedCarFreeMode = "car_14";
  p.carData.carIds = {"car_9", "car_10", "car_11", "car_12", "car_13", "car_2"};
  auto look = std::make_shared<CarCustomizeProperty>();
  look->carId = "car_13";
  look->mainColor = {0.1f, 0.25f, 0.3333f, 0.9f};
  look->decorColor = {0.05f, 0.5f, 0.75f, 1};
  look->decalTextureId = "Decal_07";
  look->rimId = "Rim_003";
  look->tireId = "Tire_004";
  look->wheelId = "Wheel_05";
  look->suspension = 0.6f;
  p.carData.carCustomizeKeepers.push_back(look);
  p.actorData.currentActorShownIndex = 1;
  p.actorData.UnlockActor("TPS_Robot");
  p.actorData.SelectActor("TPS_Spider");
  p.actorData.SelectActor("TPS_Robot");
  // One record is unlocked at full progress and the next is left locked at 35, so both kinds go
  // through the store.
  p.actorData.GetActorProgressData("TPS_Robot")->Unlock();
  p.actorData.GetActorProgressData("TPS_Cat")->AddProgress(35);
  TempData& t = p.tempData;
  t.musicGarageIndex = 3;
  t.musicTrackIndex = 8;
  t.forceBackHomeFromFirstSession = true;
  t.OnReceiveDailyReward();
  t.logEvent_FirstSessionLoadingCompleted = true;
  t.logEvent_FirstSessionPlayHomeClicked = true;
  t.logEvent_FirstSessionMapClicked = true;
  t.logEvent_FirstSessionPlayGarageClicked = true;
  t.showPopupRampModeUnlock = true;
  t.showPopupFreeModeUnlock = true;
  t.startLevelCount = 31;
  t.startLevelArenaCount = 4;
  t.startLevelRaceCount = 5;
  t.finishLevelCount = 22;
  t.finishLevelArenaCount = 2;
  t.finishLevelRaceCount = 1;
  p.progressData.recordedHighestHeight = 123.456f;
}

std::string ReadFile(const std::string& path) {
  // A file that can't be opened gives an empty string, on which Json::parse throws.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts this test program again as a second process that runs only the child case below.
int RunSecondProcess() {
  pid_t pid = fork();
  // In the child, execv returns only on failure. Then _exit ends the copy without running exit
  // handlers or flushing output buffers inherited from the parent; 127 tells the parent that the
  // program never started.
  if (pid == 0) {
    const char* args[] = {"/proc/self/exe",
                          "--gtest_filter=ProfileSecondProcess.DISABLED_LoadsAndDumpsTheProfile",
                          "--gtest_also_run_disabled_tests", nullptr};
    execv(args[0], const_cast<char* const*>(args));
    _exit(127);
  }
  int status = 0;
  // A failed fork skips the wait. That, a failed wait and a child killed by a signal all give -1,
  // so 0 means that the child ended normally with code 0.
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ProfileKeeperTest, ASecondProcessReadsBackEveryStoredFieldSavedOnPause) {
  CreateKeeper();
  UserData& p = *UserData::current;
  FillEveryStoredField(p);
  Audio().SetVolume(AudioGroup::Music, 0.25f);
  Audio().SetVolume(AudioGroup::Effect, 0.625f);
  engine::Engine::RunFrames(3);
  engine::Engine::SendApplicationPause(true);

  // Taken after the pause so that it includes what the save itself changed. The child's load opens
  // one more session, 21 after the 20 filled in, and no other field may differ.
  Json expected = Json::parse(engine::JsonUtility::ToJson(p));
  expected["session"] = p.session + 1;
  const std::string output = (dataDir / "child.json").string();
  setenv(kChildDataDirEnv, dataDir.c_str(), 1);
  setenv(kChildOutputEnv, output.c_str(), 1);
  // Later the same UTC day: no new active day.
  std::string later = engine::FormatIso8601Utc(engine::Time::UtcNow() + std::chrono::hours(2));
  setenv(kChildNowEnv, later.c_str(), 1);
  ASSERT_EQ(RunSecondProcess(), 0);

  Json dump = Json::parse(ReadFile(output));
  EXPECT_EQ(dump["profile"], expected) << Json::diff(expected, dump["profile"]).dump(2);
  EXPECT_EQ(dump["profile"]["lastActiveTime"], p.lastActiveTime);
  EXPECT_EQ(dump["isDifferentDayFromLastSession"], false);
  // Exact comparison works here because 0.25 and 0.625 have exact binary forms.
  EXPECT_EQ(dump["music"].get<float>(), 0.25f);
  EXPECT_EQ(dump["effect"].get<float>(), 0.625f);
}

// The second process of the test above: it starts over the same data folder, loads and dumps.
TEST(ProfileSecondProcess, DISABLED_LoadsAndDumpsTheProfile) {
  // This case uses no fixture, since SetUp would give it a new, empty data folder. Run without the
  // parent's variables it skips, writes no file and still exits with 0.
  const char* dataDir = std::getenv(kChildDataDirEnv);
  const char* output = std::getenv(kChildOutputEnv);
  const char* now = std::getenv(kChildNowEnv);
  if (!dataDir || !output || !now) GTEST_SKIP() << "run by the test above";
  engine::Paths::SetDataDir(dataDir);
  engine::Engine::Init();
  content::RegisterAudioContent();
  // Set before the keeper is created, because its load compares this time with the last save to
  // detect a new day.
  testing::SetNow(now);
  ASSERT_FALSE(UserData::IsLoaded());
  CreateKeeper();
  ASSERT_TRUE(UserData::current);
  Json dump;
  dump["profile"] = Json::parse(engine::JsonUtility::ToJson(*UserData::current));
  dump["isDifferentDayFromLastSession"] = UserData::current->isDifferentDayFromLastSession;
  dump["music"] = Audio().GetVolume(AudioGroup::Music);
  dump["effect"] = Audio().GetVolume(AudioGroup::Effect);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // process ends.
  std::ofstream(output) << dump.dump(2);
  engine::Engine::Shutdown();
}

}  // namespace
}  // namespace tervane
