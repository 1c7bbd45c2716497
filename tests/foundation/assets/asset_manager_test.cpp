/*
 * Drives the static AssetManager against a catalogue filled by the fixture, with frames advanced
 * by hand so that a request can be inspected before, during and after its load. A request returns
 * true when it is served at once. A false return usually leaves a pending handle that a later
 * frame completes. The fixture turns load and unload notifications into strings, so tests can
 * check how many were sent and in what order, next to the handles, instance counts and captured
 * log. Errors found at the call are thrown, while errors found during a load arrive through the
 * handle.
 */
#include "foundation/assets/asset_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/asset_catalogue.h"
#include "platform/core/core.h"

using namespace engine;
using namespace tervane::Velmora::AssetManagement;

namespace {

// Runtime keys here are strings of 32 hex digits. The catalogue name "level_01" is not a valid
// key, as the CheckRuntimeKey expectations further down show.
constexpr const char* kLevelGuid = "6f1c2a9be0d34c7a8b5e9d0f1a2b3c4d";
constexpr const char* kLevel2Guid = "7e2d3b0cf1e45d8b9c6fae1021324354";
constexpr const char* kSettingsGuid = "8a9b0c1d2e3f40516273849506172839";
// Well formed but not registered by the fixture, so it passes the key check and fails only once
// the load looks it up.
constexpr const char* kUnknownGuid = "00000000000000000000000000000001";

class Hero : public Component {
  ENGINE_COMPONENT(Hero)
 public:
  // The level_01 template overwrites this with 7. A test that reads 7 from an instance therefore
  // knows the value was copied from the template, since a freshly built Hero would give 3.
  int speed = 3;
};

// No template here adds this component, so asking for it exercises the failed component lookup on
// an asset that did load.
class Missing : public Component {
  ENGINE_COMPONENT(Missing)
};

// An asset that is not a GameObject, used to reach the errors for results of the wrong kind.
class Settings : public ScriptableObject {
  ENGINE_ASSET(Settings)
};

// Taken from the manager, so the expected messages below follow a change of its prefix and only
// the rest of the text is fixed here.
std::string Prefix() { return AssetManager::_baseErr; }

class AssetManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Init();
    Log::StartCapture();
    // The catalogue is shared static state. Clearing it before registering keeps an earlier test's
    // entries out of this one.
    AssetCatalogue::ClearCatalogue();
    AssetCatalogue::RegisterTemplate(kLevelGuid, "level_01",
                                     [] {
                                       // This builder runs when a load needs the template, not at
                                       // registration. BuildCount("level_01") counts those runs,
                                       // which is how tests tell a shared load from a repeated
                                       // one.
                                       auto* go = GameObject::CreateTemplate("level_01");
                                       go->AddComponent<Hero>()->speed = 7;
                                       GameObject::Create("ground", go->transform());
                                       return go;
                                     },
                                     {"levels"});
    AssetCatalogue::RegisterTemplate(
        kLevel2Guid, "level_02", [] { return GameObject::CreateTemplate("level_02"); }, {"levels"});
    AssetCatalogue::RegisterAsset<Settings>(kSettingsGuid, "Settings");
    // The handler receives failed loads too, so the status is added to the key: a good load is
    // recorded as the key plus ":ok", a failed one as the key plus ":failed".
    loadedToken = AssetManager::OnAssetLoaded.Add([this](const std::string& key,
                                                         const AsyncOperationHandle<>& h) {
      loaded.push_back(key + (h.Status() == AsyncOperationStatus::Succeeded ? ":ok" : ":failed"));
    });
    unloadedToken = AssetManager::OnAssetUnloaded.Add(
        [this](const std::string& key) { unloaded.push_back(key); });
  }
  void TearDown() override {
    // Both handlers capture this fixture and are registered on static events. Left in place, they
    // would write into a destroyed object during a later test.
    AssetManager::OnAssetLoaded.Remove(loadedToken);
    AssetManager::OnAssetUnloaded.Remove(unloadedToken);
    Engine::Shutdown();
  }

  // Returns true if the instance was made during the call and false otherwise. False alone does
  // not mean the handle is pending: with a stale load it is already done and failed. An invalid
  // key or a wrong asset kind throws instead.
  bool Instantiate(const AssetReference& ref, AsyncOperationHandle<GameObject>& handle) {
    return AssetManager::TryInstantiateOrLoadAsync(ref, Vector3(0), Quaternion(1, 0, 0, 0), nullptr,
                                                   handle);
  }

  AssetReferenceGameObject level{kLevelGuid};
  AssetReferenceGameObject level2{kLevel2Guid};
  AssetReference settings{kSettingsGuid};
  std::vector<std::string> loaded;
  std::vector<std::string> unloaded;
  int loadedToken = 0;
  int unloadedToken = 0;
};

TEST_F(AssetManagerTest, TwoRequestsInOneFrameStartOneLoadAndGiveTwoInstances) {
  AsyncOperationHandle<GameObject> a, b;
  EXPECT_FALSE(Instantiate(level, a));
  EXPECT_FALSE(Instantiate(level, b));
  EXPECT_TRUE(AssetManager::IsLoading(level));
  EXPECT_FALSE(AssetManager::IsLoaded(level));
  // Two requests, one entry: the second joined the load that the first had started.
  EXPECT_EQ(AssetManager::loadingAssetsCount(), 1);

  // With the default load time, one frame is enough to finish the load and complete the handles
  // waiting on it.
  Engine::RunFrames(1);
  EXPECT_EQ(AssetCatalogue::BuildCount("level_01"), 1);
  ASSERT_EQ(a.Status(), AsyncOperationStatus::Succeeded);
  ASSERT_EQ(b.Status(), AsyncOperationStatus::Succeeded);
  ASSERT_NE(a.Result(), nullptr);
  ASSERT_NE(b.Result(), nullptr);
  // The load is shared but the instances are not. Each caller gets its own copy, and neither copy
  // is the template.
  EXPECT_NE(a.Result(), b.Result());
  EXPECT_FALSE(a.Result()->isTemplate());
  ASSERT_NE(a.Result()->GetComponent<MonoTracker>(), nullptr);
  EXPECT_EQ(a.Result()->GetComponent<MonoTracker>()->key, kLevelGuid);
  EXPECT_EQ(AssetManager::InstantiatedCount(level), 2);
  EXPECT_TRUE(AssetManager::IsLoaded(level));
  EXPECT_FALSE(AssetManager::IsLoading(level));
  EXPECT_EQ(AssetManager::loadedAssetsCount(), 1);
  EXPECT_EQ(AssetManager::loadingAssetsCount(), 0);
  // One notification for the load, not one per waiting request.
  EXPECT_EQ(loaded, (std::vector<std::string>{std::string(kLevelGuid) + ":ok"}));
}

TEST_F(AssetManagerTest, ARequestAfterCompletionIsServedAtOnce) {
  AsyncOperationHandle<GameObject> first, now;
  Instantiate(level, first);
  Engine::RunFrames(1);
  // Differs from the origin, so a pose that was ignored would show up in the position check.
  Vector3 at(4, 0, -2);
  EXPECT_TRUE(
      AssetManager::TryInstantiateOrLoadAsync(level, at, Quaternion(1, 0, 0, 0), nullptr, now));
  // No frame has run since the request, so the handle must have been completed inside the call.
  ASSERT_TRUE(now.IsDone());
  EXPECT_EQ(now.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_EQ(now.ErrorText(), "");
  ASSERT_NE(now.Result(), nullptr);
  EXPECT_EQ(now.Result()->transform()->position(), at);
  EXPECT_EQ(AssetCatalogue::BuildCount("level_01"), 1);
  EXPECT_EQ(AssetManager::InstantiatedCount(level), 2);
}

TEST_F(AssetManagerTest, UnloadDestroysEveryInstanceAndReleasesOnce) {
  AsyncOperationHandle<GameObject> a, b;
  Instantiate(level, a);
  Instantiate(level, b);
  Engine::RunFrames(1);
  // A Ref tests false once its object is destroyed, so these can be checked safely after the
  // unload, where raw pointers would dangle.
  Ref<GameObject> first = a.Result(), second = b.Result();
  // Dropping both instance handles first keeps their references out of the count that is compared
  // below.
  a = {};
  b = {};
  AsyncOperationHandle<GameObject> load;
  ASSERT_TRUE(AssetManager::TryGetOrLoadObjectAsync(level, load));
  Ref<GameObject> templ = load.Result();
  ResourceManager::Acquire(load);  // someone else's reference, which must survive the unload
  // Baseline taken after the extra Acquire. Unload must lower it by exactly one, the manager's own
  // reference.
  int references = load.ReferenceCount();

  AssetManager::Unload(level);
  EXPECT_FALSE(AssetManager::IsLoaded(level));
  EXPECT_EQ(AssetManager::InstantiatedCount(level), 0);
  EXPECT_EQ(unloaded, (std::vector<std::string>{kLevelGuid}));
  EXPECT_EQ(load.ReferenceCount(), references - 1) << "the manager let go of its own reference";
  EXPECT_TRUE(templ);
  // The instance count drops to zero inside Unload, but the objects themselves are only gone after
  // the frame has run.
  Engine::RunFrames(1);
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);

  // A repeated Unload must only warn. If it released again, the count would fall by two and take
  // away the reference acquired above; a second notification would make the recorded list two
  // long.
  AssetManager::Unload(level);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, Prefix() + "Cannot Unload RuntimeKey '" +
                                                   kLevelGuid + "': It is not loading or loaded."));
  EXPECT_EQ(unloaded.size(), 1u);
  EXPECT_EQ(load.ReferenceCount(), references - 1);
  // The template survived the unload only through the acquired reference, so giving that back is
  // what finally frees it.
  AssetCatalogue::Release(load);
  EXPECT_FALSE(templ);
}

TEST_F(AssetManagerTest, DestroyingAnInstanceDirectlyTakesItOffTheList) {
  AsyncOperationHandle<GameObject> a, b;
  Instantiate(level, a);
  Instantiate(level, b);
  Engine::RunFrames(1);
  Ref<GameObject> kept = b.Result();
  // Goes past the manager and destroys the object directly. The manager still has to notice, and
  // its count is read after the frame in which the object dies.
  Destroy(a.Result());
  Engine::RunFrames(1);
  EXPECT_EQ(AssetManager::InstantiatedCount(level), 1);
  EXPECT_EQ(AssetManager::instantiatedAssetsCount(), 1);
  EXPECT_TRUE(AssetManager::IsInstantiated(kLevelGuid));
  AssetManager::Unload(level);
  Engine::RunFrames(1);
  EXPECT_FALSE(kept);
  EXPECT_FALSE(AssetManager::IsInstantiated(kLevelGuid));
}

TEST_F(AssetManagerTest, DestroyAllInstancesKeepsTheAssetLoaded) {
  std::vector<GameObject*> made;
  AsyncOperationHandle<GameObject> first;
  Instantiate(level, first);
  Engine::RunFrames(1);
  // The synchronous form needs the asset to be loaded already, hence the frame above. It adds
  // three instances to the first one, so four must disappear below.
  ASSERT_TRUE(AssetManager::TryInstantiateMultiSync(level, 3, Vector3(0), Quaternion(1, 0, 0, 0),
                                                    nullptr, made));
  std::vector<Ref<GameObject>> refs(made.begin(), made.end());
  refs.emplace_back(first.Result());
  AssetManager::DestroyAllInstances(level);
  Engine::RunFrames(1);
  for (auto& r : refs) EXPECT_FALSE(r);
  // Only the instances go. The asset stays registered, so a later request would not have to load
  // it again.
  EXPECT_TRUE(AssetManager::IsLoaded(level));
  EXPECT_EQ(AssetManager::InstantiatedCount(level), 0);
}

TEST_F(AssetManagerTest, ALoadThatFailsReachesItsCallersAsAnError) {
  // Set before the requests so that the load they share fails. The text given here must reach the
  // callers and the log unchanged.
  AssetCatalogue::SetLoadFailure(kLevelGuid, "level file damaged");
  AsyncOperationHandle<GameObject> instance;
  AsyncOperationHandle<Hero> hero;
  AsyncOperationHandle<GameObject> raw;
  EXPECT_FALSE(Instantiate(level, instance));
  EXPECT_FALSE(AssetManager::TryInstantiateOrLoadAsync(level, Vector3(0), Quaternion(1, 0, 0, 0),
                                                       nullptr, hero));
  EXPECT_FALSE(AssetManager::TryGetOrLoadObjectAsync(level, raw));
  Engine::RunFrames(1);

  // Converting the three differently typed handles to the untyped form lets one loop check that
  // they all fail in the same way.
  for (const AsyncOperationHandle<>& h :
       {AsyncOperationHandle<>(instance), AsyncOperationHandle<>(hero),
        AsyncOperationHandle<>(raw)}) {
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(h.Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(h.ErrorText(), "level file damaged");
    EXPECT_EQ(h.Result(), nullptr);
  }
  EXPECT_FALSE(AssetManager::IsLoaded(level)) << "a failed load is not registered as loaded";
  EXPECT_FALSE(AssetManager::IsLoading(level));
  EXPECT_EQ(AssetManager::InstantiatedCount(level), 0);
  // Failure is announced through the same event as success, once for the three waiting requests.
  EXPECT_EQ(loaded, (std::vector<std::string>{std::string(kLevelGuid) + ":failed"}));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, Prefix() + "Cannot Load RuntimeKey '" + kLevelGuid +
                                                 "': level file damaged"));

  // Nothing was kept, so the next request loads again.
  AssetCatalogue::ClearLoadFailures();
  AsyncOperationHandle<GameObject> retry;
  // False again shows that the failed load was not cached: a kept failure would have completed
  // this handle without a new load.
  EXPECT_FALSE(Instantiate(level, retry));
  Engine::RunFrames(1);
  EXPECT_EQ(retry.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_TRUE(AssetManager::IsLoaded(level));
}

TEST_F(AssetManagerTest, AnUnloadDuringALoadLeavesNoDanglingResult) {
  // Two frames per load, so the Unload below certainly arrives while the load is still running.
  AssetCatalogue::SetLoadFrames(2);
  AsyncOperationHandle<GameObject> instance;
  AsyncOperationHandle<Hero> templateHero;
  AsyncOperationHandle<GameObject> raw;
  EXPECT_FALSE(Instantiate(level, instance));
  EXPECT_FALSE(AssetManager::TryGetOrLoadComponentAsync(level, templateHero));
  EXPECT_FALSE(AssetManager::TryGetOrLoadObjectAsync(level, raw));
  // Includes the manager's reference and those of the waiting requests. Unload may drop only the
  // first, or the waiters would lose their load.
  int references = raw.ReferenceCount();
  AssetManager::Unload(level);  // as the track mode's level advance does
  EXPECT_FALSE(AssetManager::IsLoading(level));
  EXPECT_FALSE(Log::Contains(LogLevel::Warning, "It is not loading or loaded"));
  EXPECT_EQ(raw.ReferenceCount(), references - 1) << "only the waiting chains hold the load now";

  // The load runs on for its waiters even though the manager has forgotten the key, and they still
  // complete with usable objects.
  Engine::RunFrames(2);
  ASSERT_EQ(instance.Status(), AsyncOperationStatus::Succeeded);
  ASSERT_NE(instance.Result(), nullptr);
  EXPECT_TRUE(instance.Result()->activeInHierarchy());
  EXPECT_EQ(instance.Result()->GetComponent<Hero>()->speed, 7);
  ASSERT_EQ(templateHero.Status(), AsyncOperationStatus::Succeeded);
  Ref<Hero> heroOfTemplate = templateHero.Result();
  ASSERT_TRUE(heroOfTemplate) << "the waiting caller's template is kept alive by its own chain";
  EXPECT_TRUE(heroOfTemplate->gameObject()->isTemplate());
  EXPECT_FALSE(AssetManager::IsLoaded(level)) << "the key stays unloaded";
  EXPECT_FALSE(AssetManager::IsLoading(level));
  // The key was unloaded before its load finished, so no loaded notification is sent for it.
  EXPECT_TRUE(loaded.empty());

  // The last waiter letting go frees that template; a later request loads again.
  templateHero = {};
  // Both chains hold the load, so the template is freed only when the second one lets go. The raw
  // handle keeps nothing alive: it is still in scope here, yet it turns invalid.
  instance = {};
  EXPECT_FALSE(heroOfTemplate);
  EXPECT_FALSE(raw.IsValid());
  AsyncOperationHandle<GameObject> later;
  EXPECT_FALSE(Instantiate(level, later));
  Engine::RunFrames(2);
  EXPECT_EQ(later.Status(), AsyncOperationStatus::Succeeded);
  // One build for the load that was unloaded midway and one for this request, which could not
  // reuse the first.
  EXPECT_EQ(AssetCatalogue::BuildCount("level_01"), 2);
  EXPECT_TRUE(AssetManager::IsLoaded(level));
}

TEST_F(AssetManagerTest, ComponentFormGivesTheInstancesComponent) {
  AsyncOperationHandle<Hero> pending, now;
  EXPECT_FALSE(AssetManager::TryInstantiateOrLoadAsync(level, Vector3(0), Quaternion(1, 0, 0, 0),
                                                       nullptr, pending));
  Engine::RunFrames(1);
  ASSERT_NE(pending.Result(), nullptr);
  // The component must belong to the new instance. Handing out the template's Hero would let
  // callers change the source of later copies.
  EXPECT_FALSE(pending.Result()->gameObject()->isTemplate());
  EXPECT_TRUE(AssetManager::TryInstantiateOrLoadAsync(level, Vector3(0), Quaternion(1, 0, 0, 0),
                                                      nullptr, now));
  ASSERT_NE(now.Result(), nullptr);
  // A second request makes a second instance, so its component differs as well.
  EXPECT_NE(now.Result(), pending.Result());
  EXPECT_FALSE(now.Result()->gameObject()->isTemplate());
  EXPECT_EQ(AssetManager::InstantiatedCount(level), 2);
}

TEST_F(AssetManagerTest, TryGetComponentSyncConvertsOrThrows) {
  // A deliberately non-null value that is not dereferenced. It proves that the failing call resets
  // the output to null instead of leaving it untouched.
  Hero* hero = reinterpret_cast<Hero*>(1);
  EXPECT_FALSE(AssetManager::TryGetComponentSync(level, hero));
  EXPECT_EQ(hero, nullptr);
  AsyncOperationHandle<GameObject> h;
  Instantiate(level, h);
  Engine::RunFrames(1);
  ASSERT_TRUE(AssetManager::TryGetComponentSync(level, hero));
  // Unlike the instantiating forms, this getter returns the component on the template itself.
  EXPECT_TRUE(hero->gameObject()->isTemplate());

  Missing* missing = nullptr;
  // Caught by hand, not with EXPECT_THROW, because the message text is checked as well as the
  // type.
  try {
    AssetManager::TryGetComponentSync(level, missing);
    FAIL() << "no ConversionException";
  } catch (const ConversionException& e) {
    EXPECT_STREQ(e.what(), "Cannot GetComponent of Type Missing.");
  }
}

TEST_F(AssetManagerTest, ResultsOfTheWrongKindAreConversionErrors) {
  AsyncOperationHandle<Settings> asset;
  EXPECT_FALSE(AssetManager::TryGetOrLoadObjectAsync(settings, asset));
  AsyncOperationHandle<Missing> pendingMissing;
  // The type mismatch cannot be known until the asset arrives, so this call returns normally and
  // the error lands in the handle after the frame. The same request at the end of this test finds
  // the asset loaded and throws straight away.
  EXPECT_FALSE(AssetManager::TryGetOrLoadComponentAsync(level, pendingMissing));
  Engine::RunFrames(1);
  ASSERT_NE(asset.Result(), nullptr);
  EXPECT_EQ(asset.Result()->name, "Settings");
  EXPECT_EQ(pendingMissing.Status(), AsyncOperationStatus::Failed);
  EXPECT_EQ(pendingMissing.ErrorText(), "Cannot GetComponent of Type Missing.");

  Hero* hero = nullptr;
  // The settings asset did load, but it is not a GameObject, so there is nothing to look up a
  // component on.
  EXPECT_THROW(AssetManager::TryGetComponentSync(settings, hero), ConversionException);
  AsyncOperationHandle<GameObject> h;
  try {
    Instantiate(settings, h);
    FAIL() << "no ConversionException";
  } catch (const ConversionException& e) {
    EXPECT_STREQ(e.what(), "Cannot convert Result to GameObject.");
  }
  AsyncOperationHandle<Missing> loadedMissing;
  EXPECT_THROW(AssetManager::TryGetOrLoadComponentAsync(level, loadedMissing), ConversionException);
}

TEST_F(AssetManagerTest, InvalidReferencesThrowInvalidKeyBeforeAnything) {
  AssetReferenceGameObject bad("not-a-guid");
  // The message quotes the reference in its bracketed form, here [not-a-guid], inside the
  // quotation marks.
  const std::string text = Prefix() + "RuntimeKey is not valid for '[not-a-guid]'.";
  AsyncOperationHandle<GameObject> go;
  AsyncOperationHandle<Hero> hero;
  Hero* heroPtr = nullptr;
  GameObject* goPtr = nullptr;
  // Each row pairs a label for failure messages with a call that must throw. The lambdas capture
  // the locals above by reference, so they may only run while this test is active.
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"TryInstantiateOrLoadAsync", [&] { Instantiate(bad, go); }},
      {"TryInstantiateOrLoadAsync<T>",
       [&] {
         AssetManager::TryInstantiateOrLoadAsync(bad, Vector3(0), Quaternion(1, 0, 0, 0), nullptr,
                                                 hero);
       }},
      {"TryGetOrLoadObjectAsync", [&] { AssetManager::TryGetOrLoadObjectAsync(bad, go); }},
      {"TryGetComponentSync", [&] { AssetManager::TryGetComponentSync(bad, heroPtr); }},
      {"TryInstantiateSync",
       [&] {
         AssetManager::TryInstantiateSync(bad, Vector3(0), Quaternion(1, 0, 0, 0), nullptr, goPtr);
       }},
      {"InstantiatedCount", [&] { AssetManager::InstantiatedCount(bad); }},
      {"Unload", [&] { AssetManager::Unload(bad); }},
      {"DestroyAllInstances", [&] { AssetManager::DestroyAllInstances(bad); }},
  };
  for (auto& [name, op] : operations) {
    try {
      op();
      // ADD_FAILURE lets the loop go on to the remaining operations, where FAIL would end the test
      // at the first one that did not throw.
      ADD_FAILURE() << name << " did not throw";
    } catch (const InvalidKeyException& e) {
      EXPECT_EQ(e.what(), text) << name;
    }
  }
  // The plain queries answer false for an invalid key instead of throwing.
  EXPECT_FALSE(AssetManager::IsLoaded(bad));
  EXPECT_FALSE(AssetManager::IsLoading(bad));
  // The check comes before any work, so none of the rejected calls has left a load behind.
  EXPECT_EQ(AssetManager::loadingAssetsCount(), 0);
  EXPECT_TRUE(AssetManager::CheckRuntimeKey(std::string(kLevelGuid)));
  EXPECT_FALSE(AssetManager::CheckRuntimeKey(std::string("level_01")));
}

TEST_F(AssetManagerTest, AKeyMissingFromTheCatalogueFailsItsLoad) {
  AssetReferenceGameObject unknown(kUnknownGuid);
  AsyncOperationHandle<GameObject> h;
  // No throw here, because the key is well formed. The missing entry shows only when the load
  // runs.
  EXPECT_FALSE(Instantiate(unknown, h));
  Engine::RunFrames(1);
  EXPECT_EQ(h.Status(), AsyncOperationStatus::Failed);
  // The handle stores the exception itself, so rethrowing it lets the test check its type and not
  // just its text.
  EXPECT_THROW(std::rethrow_exception(h.OperationException()), InvalidKeyException);
  EXPECT_FALSE(AssetManager::IsLoaded(unknown));
}

TEST_F(AssetManagerTest, AStaleLoadHandleIsReportedAsInvalid) {
  AsyncOperationHandle<GameObject> h;
  Instantiate(level, h);
  Engine::RunFrames(1);
  Engine::Shutdown();  // frees every operation; the manager's maps outlive it
  Engine::Init();
  Log::StartCapture();
  AsyncOperationHandle<GameObject> again;
  // The manager still has an entry for the key, but the operation behind it is gone. The call
  // returns false with a handle that is already done and failed, so callers must look at IsDone
  // before they wait.
  EXPECT_FALSE(Instantiate(level, again));
  ASSERT_TRUE(again.IsDone());
  EXPECT_EQ(again.Status(), AsyncOperationStatus::Failed);
  EXPECT_EQ(again.Result(), nullptr);
  // Searching from position 0 and expecting 0 is a prefix test. The rest of the message is left
  // open, then matched in full against the log.
  EXPECT_EQ(again.ErrorText().rfind("Load Operation was invalid: ", 0), 0u) << again.ErrorText();
  EXPECT_TRUE(Log::Contains(LogLevel::Error, again.ErrorText()));
}

TEST_F(AssetManagerTest, MultiInstanceFormsMakeCountCopiesAtOnePose) {
  AsyncOperationHandle<std::vector<Ref<GameObject>>> pending;
  Vector3 at(0, 5, 0);
  EXPECT_FALSE(AssetManager::TryInstantiateMultiOrLoadAsync(level, 3, at, Quaternion(1, 0, 0, 0),
                                                            nullptr, pending));
  Engine::RunFrames(1);
  ASSERT_EQ(pending.Result().size(), 3u);
  for (GameObject* go : pending.Result()) EXPECT_EQ(go->transform()->position(), at);
  AsyncOperationHandle<std::vector<Ref<Hero>>> heroes;
  EXPECT_TRUE(AssetManager::TryInstantiateMultiOrLoadAsync(level, 2, at, Quaternion(1, 0, 0, 0),
                                                           nullptr, heroes));
  ASSERT_EQ(heroes.Result().size(), 2u);
  EXPECT_NE(heroes.Result()[0].get(), nullptr);
  // Three copies from the pending request plus two from the immediate one. Each copy counts, not
  // each request.
  EXPECT_EQ(AssetManager::InstantiatedCount(level), 5);
}

TEST_F(AssetManagerTest, LabelsLoadAndUnloadEveryAssetOfTheLabel) {
  auto all = AssetManager::LoadAssetsByLabelAsync("levels");
  // Loading by label takes two stages. This frame resolves the label and starts the loads, which
  // the next frame finishes, so both keys are loading in between.
  Engine::RunFrames(1);  // locations
  EXPECT_TRUE(AssetManager::IsLoading(level));
  EXPECT_TRUE(AssetManager::IsLoading(level2));
  Engine::RunFrames(1);  // loads
  ASSERT_EQ(all.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_EQ(all.Result().size(), 2u);
  EXPECT_TRUE(AssetManager::IsLoaded(level));
  EXPECT_TRUE(AssetManager::IsLoaded(level2));
  EXPECT_EQ(loaded.size(), 2u);
  // Gives the label unload a live instance to remove along with the two assets.
  AsyncOperationHandle<GameObject> now;
  EXPECT_TRUE(Instantiate(level, now));

  AssetManager::UnloadByLabel("levels");
  // Unloading by label also has to resolve the label first, so the keys are checked after a frame.
  // The instance is checked one frame later still.
  Engine::RunFrames(1);
  EXPECT_FALSE(AssetManager::IsLoaded(level));
  EXPECT_FALSE(AssetManager::IsLoaded(level2));
  EXPECT_EQ(unloaded.size(), 2u);
  Engine::RunFrames(1);
  EXPECT_EQ(now.Result(), nullptr) << "its instance went with it";
}

TEST_F(AssetManagerTest, UnloadByLabelRejectsBlankLabelsAndLogsAFailedLookup) {
  // A label made only of spaces counts as empty too. Both are rejected by the call itself, before
  // any lookup.
  for (const char* blank : {"", "   "}) {
    try {
      AssetManager::UnloadByLabel(blank);
      ADD_FAILURE() << "no argument error for '" << blank << "'";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Label cannot be empty.");
    }
  }
  // The failure is set on the label, not on a key, so it is the lookup that fails. UnloadByLabel
  // returns no handle, which leaves the log as the place to see it.
  AssetCatalogue::SetLoadFailure("levels");
  AssetManager::UnloadByLabel("levels");
  Engine::RunFrames(1);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "Cannot Unload by label 'levels'"));
}

}  // namespace
