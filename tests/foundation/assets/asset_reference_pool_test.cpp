/*
 * Checks pools that keep ready-made instances of one asset, from filling after the load, through
 * taking and returning, to growing when empty. The coin template mixes enabled and disabled parts
 * on purpose, because a return switches things off and the next take must bring back the recorded
 * state. Pools are shared through a static map keyed by the asset, so teardown empties it.
 */
#include "foundation/assets/asset_reference_pool.h"

#include <gtest/gtest.h>

#include "foundation/assets/asset_manager.h"
#include "foundation/assets/pool_behaviour.h"
#include "foundation/assets/pool_object.h"
#include "platform/assets/asset_catalogue.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/core.h"
#include "platform/physics/rigidbody.h"

using namespace engine;
using namespace tervane::Velmora::AssetManagement;

namespace {

constexpr const char* kCoinGuid = "c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0";

class Spinner : public Component {
  ENGINE_COMPONENT(Spinner)
};

// Counts the pool's callbacks, so a test can tell that a take or return reached the object's own
// behaviours.
class PoolListener : public PoolBehaviour {
  ENGINE_COMPONENT(PoolListener)
 public:
  int taken = 0;
  int returned = 0;
  void OnTakeFromPool() override { ++taken; }
  void OnReturnToPool() override { ++returned; }
};

class AssetReferencePoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Init();
    Log::StartCapture();
    clip = AudioClip::CreateWithLength("jingle", 2);
    // The builder captures a plain pointer, so the fixture's clip must outlive the objects using
    // it. It does, since the engine shuts down in TearDown, before the fixture's members are
    // destroyed.
    AudioClip* sound = clip.get();
    AssetCatalogue::ClearCatalogue();
    AssetCatalogue::RegisterTemplate(kCoinGuid, "coin", [sound] {
      auto* go = GameObject::CreateTemplate("coin");
      go->AddComponent<Spinner>();
      // One spinner on and one off: a restore that simply enabled everything would wrongly switch
      // this one on. The two child objects serve the same purpose.
      go->AddComponent<Spinner>()->SetEnabled(false);
      go->AddComponent<PoolListener>();
      auto* source = go->AddComponent<AudioSource>();
      source->clip = sound;
      source->loop = true;
      go->AddComponent<Rigidbody>();
      GameObject::Create("sparkle", go->transform());
      GameObject::Create("hidden", go->transform())->SetActive(false);
      return go;
    });
  }
  void TearDown() override {
    // Without this, GetPool in the next test could find a pool whose objects belong to an engine
    // that has been shut down.
    AssetReferencePool::AllPools.clear();
    Engine::Shutdown();
  }

  std::unique_ptr<AudioClip> clip;
  AssetReference coin{kCoinGuid};
};

TEST_F(AssetReferencePoolTest, APoolFillsToItsCapacityOnceTheAssetLoads) {
  auto pool = AssetReferencePool::GetPool(coin);
  EXPECT_EQ(pool->minCapacity(), AssetReferencePool::kDefaultMinCapacity);
  EXPECT_EQ(pool->Count(), 0);
  EXPECT_EQ(pool->Take(Vector3(0), Quaternion(1, 0, 0, 0)), nullptr) << "still loading";
  Engine::RunFrames(1);
  // The default minimum capacity is 5. The null Take made during the load has not added to it.
  EXPECT_EQ(pool->Count(), 5);
  EXPECT_EQ(AssetReferencePool::GetPool(coin), pool);
  EXPECT_EQ(AssetReferencePool::AllPools.count(kCoinGuid), 1u);
  EXPECT_EQ(AssetManager::InstantiatedCount(coin), 5);
}

TEST_F(AssetReferencePoolTest, ReturningSwitchesEverythingOffAndTakingRestoresIt) {
  auto pool = AssetReferencePool::GetPool(coin, 1);
  Engine::RunFrames(1);
  GameObject* go = pool->Take(Vector3(3, 0, 0), Quaternion(1, 0, 0, 0));
  ASSERT_NE(go, nullptr);
  auto spinners = go->GetComponents<Spinner>();
  auto* source = go->GetComponent<AudioSource>();
  auto* body = go->GetComponent<Rigidbody>();
  auto* listener = go->GetComponent<PoolListener>();
  EXPECT_TRUE(spinners[0]->enabled());
  EXPECT_FALSE(spinners[1]->enabled());
  EXPECT_TRUE(go->transform()->GetChild(0)->gameObject()->activeSelf());
  EXPECT_FALSE(go->transform()->GetChild(1)->gameObject()->activeSelf());
  EXPECT_FALSE(body->isKinematic());
  EXPECT_EQ(go->transform()->position(), Vector3(3, 0, 0));
  source->Play();
  // Read as a baseline, since the Take above may already have been counted. Only the next Take
  // must add exactly one.
  int takenBefore = listener->taken;

  // Moves the object away from the origin, so the zero local position after the return is proof of
  // a reset.
  go->transform()->SetLocalPosition(Vector3(9, 9, 9));
  go->GetComponent<PoolObject>()->ReturnToPool();
  EXPECT_EQ(pool->Count(), 1);
  EXPECT_FALSE(spinners[0]->enabled());
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(go->transform()->GetChild(0)->gameObject()->activeSelf());
  EXPECT_TRUE(body->isKinematic());
  EXPECT_EQ(go->transform()->localPosition(), Vector3(0));
  EXPECT_GE(listener->returned, 1);

  EXPECT_EQ(pool->Take(Vector3(0), Quaternion(1, 0, 0, 0)), go);
  EXPECT_TRUE(spinners[0]->enabled());
  EXPECT_FALSE(spinners[1]->enabled()) << "restored as recorded, not simply switched on";
  EXPECT_TRUE(source->isPlaying()) << "the sound that was playing plays again";
  EXPECT_TRUE(go->transform()->GetChild(0)->gameObject()->activeSelf());
  EXPECT_FALSE(go->transform()->GetChild(1)->gameObject()->activeSelf());
  EXPECT_FALSE(body->isKinematic());
  EXPECT_EQ(listener->taken, takenBefore + 1);
}

TEST_F(AssetReferencePoolTest, AnEmptyPoolMakesANewInstanceOnceLoaded) {
  auto pool = AssetReferencePool::GetPool(coin, 1);
  Engine::RunFrames(1);
  GameObject* first = pool->Take(Vector3(0), Quaternion(1, 0, 0, 0));
  // The single pooled object is already out, so the pool has to instantiate another one from the
  // loaded asset.
  GameObject* second = pool->Take(Vector3(0), Quaternion(1, 0, 0, 0));
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_FALSE(second->GetComponent<PoolObject>()->isInPool());
}

TEST_F(AssetReferencePoolTest, AnObjectWithoutAPoolSaysSo) {
  auto* object = GameObject::Create("loose")->AddComponent<PoolObject>();
  // The object was made by hand and has no owning pool, so the return is logged as an error and it
  // is not marked as pooled.
  object->ReturnToPool();
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "I DONT HAVE A POOL!"));
  EXPECT_FALSE(object->isInPool());
}

}  // namespace
