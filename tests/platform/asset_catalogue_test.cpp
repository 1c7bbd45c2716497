/*
 * Drives the catalogue's asynchronous loads with simulated frames and checks what their handles
 * report. The fixture registers two templates and one data asset for its tests; a test then
 * requests a key, steps Engine::RunFrames and looks at status, result and validity. Loads are
 * counted by reference, so much of the checking is about which release ends an operation and
 * destroys what it built. The catalogue is static state shared between tests, which is why it is
 * cleared before entries are registered. The AssetReferenceTest cases run without the fixture and
 * without an initialised engine.
 */
#include "platform/assets/asset_catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/asset_guid.h"
#include "platform/assets/asset_reference.h"
#include "platform/assets/invalid_key_exception.h"
#include "platform/assets/resource_manager.h"
#include "platform/core/core.h"

using namespace engine;

namespace {

// The three GUIDs are spelled in three forms, bare digits, hyphenated and braced, so registration
// meets more than one spelling.
constexpr const char* kCrateGuid = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";
constexpr const char* kBarrelGuid = "ffeeddcc-bbaa-0099-8877-665544332211";
constexpr const char* kTuningGuid = "{12345678-90ab-cdef-1234-567890abcdef}";

// Empty component whose one use is to be found inside the crate template, giving a chained
// operation a result that lives and dies with that template.
class Lid : public Component {
  ENGINE_COMPONENT(Lid)
};

class Tuning : public ScriptableObject {
  ENGINE_ASSET(Tuning)
 public:
  int enables = 0;
  // The disable count is kept outside the asset because it is read after the release, when the
  // asset must no longer be touched. Null means nobody is counting.
  int* disables = nullptr;
  void OnEnable() override { ++enables; }
  void OnDisable() override {
    if (disables) ++*disables;
  }
};

class AssetCatalogueTest : public ::testing::Test {
 protected:
  // Clearing comes before the registrations because the catalogue is static and can still hold
  // entries from an earlier test. Log capture starts here so that a test can look for logged
  // errors without setting it up itself.
  void SetUp() override {
    Engine::Init();
    Log::StartCapture();
    AssetCatalogue::ClearCatalogue();
    AssetCatalogue::RegisterTemplate(
        kCrateGuid, "crate",
        [] {
          auto* go = GameObject::CreateTemplate("crate");
          // The Lid sits on a child rather than on the root, so finding it requires a search
          // through the hierarchy.
          GameObject::Create("lid", go->transform())->AddComponent<Lid>();
          return go;
        },
        {"props"});
    AssetCatalogue::RegisterTemplate(
        kBarrelGuid, "barrel", [] { return GameObject::CreateTemplate("barrel"); }, {"props"});
    // The type argument matters at lookup: asking for this entry as a GameObject fails even though
    // the key exists.
    AssetCatalogue::RegisterAsset<Tuning>(kTuningGuid, "Tuning", {"settings"});
  }
  void TearDown() override { Engine::Shutdown(); }
};

TEST_F(AssetCatalogueTest, LoadCompletesAtAFrameStartAfterItsLatency) {
  // With a latency of 3, two frames leave the load strictly between 0 and 1, and the third
  // completes it.
  AssetCatalogue::SetLoadFrames(3);
  std::vector<std::string> calls;
  auto handle = AssetCatalogue::LoadAssetAsync<GameObject>(kCrateGuid);
  handle.Completed().Add([&](const AsyncOperationHandle<GameObject>& h) {
    calls.push_back(std::string("first:") + (h.Result() ? h.Result()->name() : "none"));
  });
  handle.Completed().Add(
      [&](const AsyncOperationHandle<GameObject>&) { calls.push_back("second"); });
  EXPECT_FALSE(handle.IsDone());
  EXPECT_EQ(handle.Status(), AsyncOperationStatus::None);

  Engine::RunFrames(2);
  EXPECT_FALSE(handle.IsDone());
  EXPECT_GT(handle.PercentComplete(), 0.0f);
  EXPECT_LT(handle.PercentComplete(), 1.0f);
  EXPECT_TRUE(calls.empty());

  Engine::RunFrames(1);
  ASSERT_TRUE(handle.IsDone());
  EXPECT_EQ(handle.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_FLOAT_EQ(handle.PercentComplete(), 1.0f);
  EXPECT_EQ(handle.ErrorText(), "");
  ASSERT_NE(handle.Result(), nullptr);
  EXPECT_TRUE(handle.Result()->isTemplate());
  // Subscribers run in the order they were added, and the result is already readable inside the
  // callback.
  EXPECT_EQ(calls, (std::vector<std::string>{"first:crate", "second"}));

  // A late subscriber is called at the next frame start, not inside Add.
  handle.Completed().Add([&](const AsyncOperationHandle<GameObject>&) { calls.push_back("late"); });
  EXPECT_EQ(calls.size(), 2u);
  Engine::RunFrames(1);
  EXPECT_EQ(calls.back(), "late");
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(AssetCatalogueTest, PerKeyLatencyOverridesTheDefault) {
  AssetCatalogue::SetLoadFrames(1);
  // The override is set by name while the barrel is loaded by GUID, so it belongs to the entry and
  // not to the key text. The crate is done after 1 frame, the barrel after 1 + 3 = 4.
  AssetCatalogue::SetLoadFrames("barrel", 4);
  auto crate = AssetCatalogue::LoadAssetAsync<GameObject>("crate");
  auto barrel = AssetCatalogue::LoadAssetAsync<GameObject>(kBarrelGuid);
  Engine::RunFrames(1);
  EXPECT_TRUE(crate.IsDone());
  EXPECT_FALSE(barrel.IsDone());
  Engine::RunFrames(3);
  EXPECT_TRUE(barrel.IsDone());
}

TEST_F(AssetCatalogueTest, GuidNameAndLabelLeadToTheEntry) {
  std::vector<ResourceLocation> found;
  EXPECT_TRUE(AssetCatalogue::Locate(kCrateGuid, found));
  EXPECT_TRUE(AssetCatalogue::Locate("crate", found));
  // Locate appends to the vector instead of replacing its content: two successful calls leave two
  // equal locations. That is why found is cleared before the next lookups.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].internalId, "crate");
  EXPECT_EQ(found[1], found[0]);
  found.clear();
  EXPECT_TRUE(AssetCatalogue::Locate("props", found));
  EXPECT_EQ(found.size(), 2u);
  found.clear();
  EXPECT_FALSE(AssetCatalogue::Locate("nothing", found));
  EXPECT_TRUE(found.empty());

  // A single locator answers for GUIDs, names and labels alike, and its key list keeps a GUID in
  // the spelling it was registered with.
  ASSERT_EQ(AssetCatalogue::ResourceLocators().size(), 1u);
  auto keys = AssetCatalogue::ResourceLocators()[0]->Keys();
  for (const char* key : {kCrateGuid, kBarrelGuid, "crate", "props", "settings", "Tuning"})
    EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;

  auto props = AssetCatalogue::LoadResourceLocationsAsync("props");
  // An unknown key is no error when asking for locations: the operation succeeds with an empty
  // list. Loading an asset by the same key fails instead.
  auto none = AssetCatalogue::LoadResourceLocationsAsync("nothing");
  EXPECT_FALSE(props.IsDone());
  Engine::RunFrames(1);
  ASSERT_EQ(props.Status(), AsyncOperationStatus::Succeeded);
  ASSERT_EQ(props.Result().size(), 2u);
  EXPECT_EQ(props.Result()[0].internalId, "crate") << "in registration order";
  EXPECT_EQ(props.Result()[1].internalId, "barrel");
  EXPECT_EQ(none.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_TRUE(none.Result().empty());
}

TEST_F(AssetCatalogueTest, OneEntryLoadsOnceWhileReferencedAndAgainAfterTheLastRelease) {
  auto byGuid = AssetCatalogue::LoadAssetAsync<GameObject>(kCrateGuid);
  auto byName = AssetCatalogue::LoadAssetAsync<GameObject>("crate");
  // Both keys resolve to one entry, so the second request joins the first operation and raises its
  // count to 2 instead of starting another build.
  EXPECT_TRUE(byGuid == byName);
  EXPECT_EQ(byGuid.ReferenceCount(), 2);
  Engine::RunFrames(1);
  EXPECT_EQ(AssetCatalogue::BuildCount("crate"), 1);
  // A Ref does not keep its object alive. It turns false when the object is destroyed, which makes
  // it a probe for the template's lifetime.
  Ref<GameObject> templ = byGuid.Result();
  ASSERT_TRUE(templ);

  // The count goes from 2 to 1 here, so the template stays; the release of byGuid takes it to 0
  // and destroys the template.
  AssetCatalogue::Release(byName);
  EXPECT_TRUE(byGuid.IsValid());
  EXPECT_TRUE(templ);
  AssetCatalogue::Release(byGuid);
  EXPECT_FALSE(byGuid.IsValid());
  EXPECT_FALSE(templ) << "the last release destroys the template";
  EXPECT_EQ(byGuid.Result(), nullptr);
  EXPECT_EQ(byGuid.Status(), AsyncOperationStatus::Succeeded) << "the outcome stays readable";
  AssetCatalogue::Release(byGuid);  // a second release of an invalid handle is ignored

  auto again = AssetCatalogue::LoadAssetAsync<GameObject>("crate");
  // The old handle still names the finished operation, so the new request must compare unequal.
  // BuildCount adds up over reloads and reaches 2.
  EXPECT_FALSE(again == byGuid);
  Engine::RunFrames(1);
  EXPECT_EQ(AssetCatalogue::BuildCount("crate"), 2);
}

TEST_F(AssetCatalogueTest, DataAssetsAreEnabledOnLoadAndDisabledOnRelease) {
  int disables = 0;
  // The label belongs to one asset, so it serves as a key for a single load just like the name or
  // the GUID.
  auto handle = AssetCatalogue::LoadAssetAsync<Tuning>("settings");
  Engine::RunFrames(1);
  ASSERT_NE(handle.Result(), nullptr);
  EXPECT_EQ(handle.Result()->enables, 1);
  EXPECT_EQ(handle.Result()->name, "Tuning");
  // The counter is attached after the load, so it sees just the OnDisable that the release causes.
  handle.Result()->disables = &disables;
  AssetCatalogue::Release(handle);
  EXPECT_EQ(disables, 1);
}

TEST_F(AssetCatalogueTest, KeysWithoutASuitableLocationFailAtOnceWithInvalidKey) {
  struct Case {
    std::string key;
    bool wantTemplate;
  };
  // The three ways to miss: a key no entry has, a template requested as a data asset, and a data
  // asset requested as a template.
  for (const Case& c : {Case{"nothing", true}, Case{"crate", false}, Case{"Tuning", true}}) {
    // Both branches are converted to the untyped handle because the two arms of a conditional
    // expression need a common type.
    AsyncOperationHandle<> handle =
        c.wantTemplate ? AsyncOperationHandle<>(AssetCatalogue::LoadAssetAsync<GameObject>(c.key))
                       : AsyncOperationHandle<>(AssetCatalogue::LoadAssetAsync<Tuning>(c.key));
    // No frame has run yet: a bad key is reported at once and does not wait for the load latency.
    ASSERT_TRUE(handle.IsDone()) << c.key;
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed) << c.key;
    EXPECT_NE(handle.ErrorText().find("'" + c.key + "'"), std::string::npos) << handle.ErrorText();
    EXPECT_THROW(std::rethrow_exception(handle.OperationException()), InvalidKeyException);
  }
}

TEST_F(AssetCatalogueTest, InjectedFailureFailsTheLoadUntilCleared) {
  // Set by name and hit through the GUID, so the injected failure is tied to the entry as well.
  AssetCatalogue::SetLoadFailure("crate", "disk on fire");
  auto failed = AssetCatalogue::LoadAssetAsync<GameObject>(kCrateGuid);
  bool sawFailure = false;
  failed.Completed().Add([&](const AsyncOperationHandle<GameObject>& h) {
    sawFailure = h.Status() == AsyncOperationStatus::Failed;
  });
  Engine::RunFrames(1);
  EXPECT_TRUE(sawFailure);
  EXPECT_EQ(failed.ErrorText(), "disk on fire");
  EXPECT_EQ(failed.Result(), nullptr);
  // The failing load ends before the builder runs, so nothing was built that would need
  // destroying.
  EXPECT_EQ(AssetCatalogue::BuildCount("crate"), 0);
  // The failed handle is given back before the retry, so that the retry does not share an entry
  // with a reference to the failed load.
  AssetCatalogue::Release(failed);

  AssetCatalogue::ClearLoadFailure("crate");
  auto ok = AssetCatalogue::LoadAssetAsync<GameObject>(kCrateGuid);
  Engine::RunFrames(1);
  EXPECT_EQ(ok.Status(), AsyncOperationStatus::Succeeded);
}

TEST_F(AssetCatalogueTest, ReleasingARunningLoadCancelsIt) {
  AssetCatalogue::SetLoadFrames(2);
  bool called = false;
  auto handle = AssetCatalogue::LoadAssetAsync<GameObject>("crate");
  handle.Completed().Add([&](const AsyncOperationHandle<GameObject>&) { called = true; });
  AssetCatalogue::Release(handle);
  // Three frames exceed the latency of 2, so a load that had survived the release would have
  // completed and called back by now.
  Engine::RunFrames(3);
  EXPECT_FALSE(called);
  EXPECT_FALSE(handle.IsDone());
  EXPECT_EQ(AssetCatalogue::BuildCount("crate"), 0);
}

TEST_F(AssetCatalogueTest, AChainKeepsTheLoadItWaitsOnAlive) {
  AssetCatalogue::SetLoadFrames(2);
  auto load = AssetCatalogue::LoadAssetAsync<GameObject>("crate");
  // The chain holds its own reference to the load. Without it, the release below would be the last
  // one and would cancel the load, as it does in ReleasingARunningLoadCancelsIt.
  auto chain = ResourceManager::CreateChainOperation<Lid>(
      load, [](const AsyncOperationHandle<GameObject>& h) {
        // The callback has to return an operation, so a result that is ready at once is wrapped in
        // a completed one.
        return ResourceManager::CreateCompletedOperation<Lid>(
            h.Result()->GetComponentInChildren<Lid>());
      });
  AssetCatalogue::Release(load);  // the requester gives up while the load runs
  EXPECT_TRUE(load.IsValid());
  Engine::RunFrames(2);
  ASSERT_EQ(chain.Status(), AsyncOperationStatus::Succeeded);
  Ref<Lid> lid = chain.Result();
  ASSERT_TRUE(lid) << "the chained result points into a live template";
  // Releasing the chain also drops its reference to the load. That was the last one, so the
  // template is destroyed and the Lid inside it goes too.
  AssetCatalogue::Release(chain);
  EXPECT_FALSE(load.IsValid());
  EXPECT_FALSE(lid);
}

TEST_F(AssetCatalogueTest, AChainFailsWithItsDependencyOrItsCallback) {
  AssetCatalogue::SetLoadFailure("barrel", "no barrel today");
  int callbacks = 0;
  auto failing = ResourceManager::CreateChainOperation<GameObject>(
      AssetCatalogue::LoadAssetAsync<GameObject>("barrel"),
      [&](const AsyncOperationHandle<GameObject>& h) {
        // Counts calls to show that a failed dependency skips the callback; its error text becomes
        // the chain's own.
        ++callbacks;
        return ResourceManager::CreateCompletedOperation<GameObject>(h.Result());
      });
  auto throwing = ResourceManager::CreateChainOperation<GameObject>(
      AssetCatalogue::LoadAssetAsync<GameObject>("crate"),
      [](const AsyncOperationHandle<GameObject>&) -> AsyncOperationHandle<GameObject> {
        // The body has no return statement, so the lambda spells out its return type; otherwise it
        // would be deduced as void. The exception's text ends up as the chain's error text.
        throw std::runtime_error("cannot use this crate");
      });
  Engine::RunFrames(1);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(failing.Status(), AsyncOperationStatus::Failed);
  EXPECT_EQ(failing.ErrorText(), "no barrel today");
  EXPECT_EQ(throwing.Status(), AsyncOperationStatus::Failed);
  EXPECT_EQ(throwing.ErrorText(), "cannot use this crate");
}

TEST_F(AssetCatalogueTest, CompletedOperationsAreDoneAtOnce) {
  auto ok = ResourceManager::CreateCompletedOperation<int>(5);
  // Passing an error text is what makes this completed operation a failed one.
  auto bad = ResourceManager::CreateCompletedOperation<GameObject>(nullptr, "broken");
  EXPECT_TRUE(ok.IsDone());
  EXPECT_EQ(ok.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_EQ(ok.Result(), 5);
  EXPECT_EQ(bad.Status(), AsyncOperationStatus::Failed);
  EXPECT_EQ(bad.ErrorText(), "broken");
  EXPECT_FALSE(ok.Convert<float>().IsValid()) << "value results keep their type";
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "Cannot convert the operation"));
}

TEST_F(AssetCatalogueTest, AFinishedOperationNoHandleNamesIsFreedButARunningOneFinishes) {
  Ref<GameObject> templ;
  // Needed beside templ: if the callback had not run, templ would be false as well and the test
  // would prove nothing.
  bool completed = false;
  {
    // The inner scope drops the handle without calling Release. Unlike a release, that does not
    // cancel the running load.
    auto handle = AssetCatalogue::LoadAssetAsync<GameObject>("crate");
    handle.Completed().Add([&](const AsyncOperationHandle<GameObject>& h) {
      completed = true;
      templ = h.Result();
    });
  }
  Engine::RunFrames(1);
  EXPECT_TRUE(completed) << "a dropped running load still completes";
  EXPECT_FALSE(templ) << "and is freed once nobody names it";
  EXPECT_EQ(ResourceManager::LiveOperationCount(), 0);
}

TEST_F(AssetCatalogueTest, InstantiateAsyncOwnsItsInstance) {
  auto first = AssetCatalogue::InstantiateAsync("crate", Vector3(1, 2, 3), Quaternion(1, 0, 0, 0));
  auto second = AssetCatalogue::InstantiateAsync(kCrateGuid, Vector3(0), Quaternion(1, 0, 0, 0));
  Engine::RunFrames(1);
  ASSERT_EQ(first.Status(), AsyncOperationStatus::Succeeded);
  Ref<GameObject> a = first.Result();
  Ref<GameObject> b = second.Result();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  EXPECT_FALSE(a->isTemplate());
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_EQ(a->transform()->position(), Vector3(1, 2, 3));
  // Two instances come from a single build of the template, although one was requested by name and
  // the other by GUID.
  EXPECT_EQ(AssetCatalogue::BuildCount("crate"), 1);

  // An instance can be given back through its handle or through the object itself. The second
  // ReleaseInstance returns false because the instance was already returned. Both objects are
  // checked after one more frame.
  AssetCatalogue::Release(first);
  EXPECT_TRUE(AssetCatalogue::ReleaseInstance(b.get()));
  EXPECT_FALSE(AssetCatalogue::ReleaseInstance(b.get()));
  Engine::RunFrames(1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
}

TEST_F(AssetCatalogueTest, LoadAssetsOfALabelInRegistrationOrder) {
  auto all = AssetCatalogue::LoadAssetsAsync("props");
  Engine::RunFrames(1);
  ASSERT_EQ(all.Status(), AsyncOperationStatus::Succeeded);
  ASSERT_EQ(all.Result().size(), 2u);
  EXPECT_EQ(all.Result()[0]->GetName(), "crate");
  EXPECT_EQ(all.Result()[1]->GetName(), "barrel");

  // Called without a text, SetLoadFailure uses kInjectedFailureText. The earlier handle is
  // released before reloading so that the barrel is loaded afresh, and its failure alone fails the
  // whole label load.
  AssetCatalogue::SetLoadFailure("barrel");
  AssetCatalogue::Release(all);
  auto failing = AssetCatalogue::LoadAssetsAsync("props");
  Engine::RunFrames(1);
  EXPECT_EQ(failing.Status(), AsyncOperationStatus::Failed);
  EXPECT_EQ(failing.ErrorText(), AssetCatalogue::kInjectedFailureText);
}

TEST_F(AssetCatalogueTest, ShutdownReleasesEverything) {
  auto handle = AssetCatalogue::LoadAssetAsync<GameObject>("crate");
  auto pending = AssetCatalogue::LoadAssetAsync<Tuning>("Tuning");
  Engine::RunFrames(1);
  Engine::Shutdown();
  EXPECT_FALSE(handle.IsValid());
  EXPECT_FALSE(pending.IsValid());
  // Nothing is registered again after the restart, so catalogue entries outlive a shutdown while
  // the operations do not.
  Engine::Init();
  auto again = AssetCatalogue::LoadAssetAsync<GameObject>("crate");
  Engine::RunFrames(1);
  EXPECT_EQ(again.Status(), AsyncOperationStatus::Succeeded);
}

TEST(AssetReferenceTest, RuntimeKeyIsValidOnlyForGuidTexts) {
  struct Case {
    const char* key;
    bool valid;
  };
  // Accepted are 32 hex digits in either case, or the 8-4-4-4-12 hyphenated form, bare or inside a
  // matching pair of braces or parentheses. Among the rejected, one has 31 digits, one contains a
  // g, one has the right length and number of hyphens in the wrong places, and one opens with a
  // brace but closes with a parenthesis.
  const Case cases[] = {
      {"0a1b2c3d4e5f60718293a4b5c6d7e8f9", true},
      {"0A1B2C3D4E5F60718293A4B5C6D7E8F9", true},
      {"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9", true},
      {"{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}", true},
      {"(0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9)", true},
      {"", false},
      {"crate", false},
      {"0a1b2c3d4e5f60718293a4b5c6d7e8f", false},
      {"0a1b2c3d4e5f60718293a4b5c6d7e8fg", false},
      {"0a1b2c3d-4e5f6071-8293-a4b5c6d7e8f9-", false},
      {"{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9)", false},
  };
  for (const Case& c : cases) {
    AssetReferenceGameObject reference(c.key);
    EXPECT_EQ(reference.RuntimeKeyIsValid(), c.valid) << c.key;
    // The key text comes back unchanged, whether or not it is a valid GUID.
    EXPECT_EQ(reference.RuntimeKey(), c.key);
  }
  EXPECT_EQ(AssetReference("abc").ToString(), "[abc]");
}

TEST(AssetReferenceTest, GuidsMadeFromNamesAreStableValidAndDistinct) {
  std::string a = AssetGuid::FromName("level_01");
  EXPECT_EQ(a, AssetGuid::FromName("level_01"));
  EXPECT_NE(a, AssetGuid::FromName("level_02"));
  EXPECT_TRUE(AssetGuid::IsValid(a));
  // There is no fixture here, so entries left by earlier tests have to be cleared by hand.
  AssetCatalogue::ClearCatalogue();
  AssetCatalogue::RegisterTemplate("", "level_01", [] { return GameObject::CreateTemplate("l"); });
  // The entry's GUID is the one derived from its name, and it works as a lookup key. Nothing is
  // loaded, so the builder does not matter here.
  EXPECT_EQ(AssetCatalogue::GuidOf("level_01"), a);
  std::vector<ResourceLocation> found;
  EXPECT_TRUE(AssetCatalogue::Locate(a, found));
}

}  // namespace
