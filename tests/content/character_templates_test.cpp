// The five characters' templates as the catalogue hands them out: every ActorData1 entry's
// addressable reference loads a template carrying what the mode builds the walking character
// from, and that character walks.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "character/actor_common_data.h"
#include "character/animation_event_receiver.h"
#include "character/ik_driver_animate_proxy.h"
#include "character/tps_config.h"
#include "character/tps_controller.h"
#include "character/tps_input.h"
#include "content/characters/character_looks.h"
#include "content/characters/walking_character.h"
#include "foundation/assets/asset_manager.h"
#include "foundation/catalogue/archive_asset_collection.h"
#include "foundation/util/game_layers.h"
#include "platform/core/core.h"
#include "platform/math/vector_math.h"
#include "platform/physics/collider.h"
#include "tests/content/content_fixture.h"

namespace tervane::testing {
namespace {

using Velmora::AssetManagement::AssetManager;

using CharacterTemplateTest = ContentTest;

TEST_F(CharacterTemplateTest, EveryCatalogueCharacterLoadsAWalkableTemplate) {
  auto* ground = engine::GameObject::Create("Ground");
  // The ground needs its own layer as well as a collider, so that code looking for ground by layer
  // can find it.
  ground->SetLayer(kGroundLayer);
  // A box 1 high centred at -0.5 has its top at y = 0, the height the walk is checked against.
  ground->transform()->SetPosition(engine::Vector3(0, -0.5f, 0));
  ground->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(100, 1, 100));
  ArchiveAssetCollection* catalogue = ArchiveAssetCollection::Instance();
  ASSERT_NE(catalogue, nullptr);
  ASSERT_EQ(catalogue->actorDatas.size(), content::CharacterLooks().size());
  std::set<std::string> ids;
  // The characters start 4 apart at x = -8, -4, 0, 4 and 8. Nothing resets an earlier one's input,
  // so the gap keeps it out of the way of those loaded after it.
  float x = -8;
  for (const ActorData1& actor : catalogue->actorDatas) {
    SCOPED_TRACE(actor.actorId);
    ids.insert(actor.actorId);
    ASSERT_TRUE(actor.actorReference.RuntimeKeyIsValid());
    // The handle is filled in by the call below and has to outlive the wait, as the condition and
    // the result are both read from it.
    AssetManager::Handle<TPSConfig> load;
    AssetManager::TryInstantiateOrLoadAsync<TPSConfig>(
        actor.actorReference, engine::Vector3(x, 0, 0), engine::Quaternion(1, 0, 0, 0), nullptr,
        load);
    x += 4;
    // Loading is asynchronous and completes while frames run, so the result is read only once the
    // handle reports done. The limit turns a load that never ends into a failure instead of a
    // hang.
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return load.IsDone(); }, 60));
    TPSConfig* config = load.Result();
    ASSERT_NE(config, nullptr);

    ASSERT_TRUE(config->actorCommonData);
    // The loaded template repeats the id and price of its catalogue entry, and the two copies must
    // agree.
    EXPECT_EQ(config->actorCommonData->actorId, actor.actorId);
    EXPECT_EQ(config->actorCommonData->priceAds, actor.priceAds);
    ASSERT_TRUE(config->animator);
    EXPECT_TRUE(config->animator->isHuman());
    ASSERT_EQ(config->skinnedMeshRenderers.size(), 1u);
    ASSERT_TRUE(config->skinnedMeshRenderers[0]);
    // The skin must hang below the template's root, otherwise moving the root would leave the
    // visible body behind.
    EXPECT_TRUE(config->skinnedMeshRenderers[0]->transform()->IsChildOf(config->transform()));
    // The clips' event receiver and IK weights sit on the animator's object.
    EXPECT_NE(config->animator->GetComponent<AnimationEventReceiver>(), nullptr);
    EXPECT_NE(config->animator->GetComponent<IKDriverAnimateProxy>(), nullptr);
    // A person-sized capsule, and the camera looks at the upper body.
    EXPECT_GT(config->collisionHeight, 1.4f);
    EXPECT_LT(config->collisionHeight, 2.1f);
    EXPECT_GT(config->collisonRadius, 0.15f);
    // The diameter has to stay below the height, or the capsule would have no straight part and
    // shrink to a sphere.
    EXPECT_LT(config->collisonRadius * 2, config->collisionHeight);
    ASSERT_TRUE(config->cameraLookTarget);
    const float look = config->cameraLookTarget->position().y;
    EXPECT_GT(look, 1.0f);
    // The target's position is in world space while the collision height is in the template's own
    // units, so the height is scaled first. With a height of 1.8 and a scale of 1, the target must
    // lie between 1.0 and 1.8.
    EXPECT_LT(look, config->collisionHeight * config->transform()->lossyScale().y);

    content::WalkingCharacter w = content::MakeWalking(config->gameObject(), nullptr);
    ASSERT_NE(w.controller, nullptr);
    // The input is set once and held for all the frames below, as if a stick were kept pushed
    // forward.
    w.input->move = {0, 1};
    const engine::Vector3 start = config->transform()->position();
    engine::Engine::RunFrames(60);
    EXPECT_TRUE(w.controller->enabled());
    // More than 2 units in 60 frames rules out mere settling or sliding. The height check after it
    // makes sure the character neither sinks nor floats while walking.
    EXPECT_GT(engine::Vec3::Distance(config->transform()->position(), start), 2.0f) << "it walks";
    EXPECT_NEAR(config->transform()->position().y, 0, 0.05f) << "on the ground";
  }
  // Duplicate ids collapse in the set, so equal counts mean that each character has an id of its
  // own.
  EXPECT_EQ(ids.size(), catalogue->actorDatas.size());
  EXPECT_FALSE(engine::Log::Contains(engine::LogLevel::Error, ""));
}

}  // namespace
}  // namespace tervane::testing
