// The static copy that stands in for the animated character in a car seat, and the keyboard
// mapping of the input holder.
#include <vector>

#include "character/tps_input.h"
#include "character/tps_static_skinned_renderer.h"
#include "platform/anim/animator.h"
#include "platform/input/input.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/vector_math.h"
#include "platform/render/mesh.h"
#include "tests/character/character_fixture.h"

namespace tervane::testing {
namespace {

using engine::Vector3;

class StaticCopyTest : public CharacterTest {};

// Follows one copy through its states: hidden and empty, shown with a bake, hidden, shown without
// one. In SetActive the first argument picks which of the two bodies shows, the second asks for a
// new bake.
TEST_F(StaticCopyTest, TheCopyTakesThePoseItWasBakedInAndSwapsWithTheSkinnedMesh) {
  content::WalkingCharacter w = Walker({3, 0, 2});
  TPSStaticSkinnedRenderer* copy = w.staticCopy;
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->gameObject()->name(), TPSStaticSkinnedRenderer::kObjectName);
  // The lists run in parallel, one filter for each skinned renderer, so index 0 below names the
  // same body part in both.
  ASSERT_EQ(copy->meshFilters.size(), w.config->skinnedMeshRenderers.size());
  ASSERT_EQ(copy->skinnedMeshRendererList.size(), copy->meshFilters.size());
  engine::SkinnedMeshRenderer* skinned = w.config->skinnedMeshRenderers[0].get();
  engine::MeshFilter* filter = copy->meshFilters[0].get();
  auto* renderer = filter->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(filter->gameObject()->name(), skinned->gameObject()->name());
  EXPECT_EQ(filter->transform()->parent(), copy->transform());
  EXPECT_EQ(renderer->sharedMaterials(), skinned->sharedMaterials());
  EXPECT_EQ(renderer->shadowCastingMode, engine::ShadowCastingMode::Off);
  EXPECT_EQ(renderer->receiveShadows, skinned->receiveShadows);
  // Set up by the mode and then hidden: the skinned body shows, the copy is empty.
  EXPECT_FALSE(filter->gameObject()->activeSelf());
  EXPECT_TRUE(skinned->gameObject()->activeSelf());
  EXPECT_EQ(filter->sharedMesh()->vertexCount(), 0);

  // Seated: an arm raised, then baked.
  engine::Transform* arm = w.config->animator->GetBoneTransform(engine::HumanBone::LeftUpperArm);
  w.config->animator->SetEnabled(false);
  // No frame runs between this rotation and the bake, so the bake has to read the bones as they
  // stand now.
  arm->SetLocalRotation(engine::Quat::Euler(0, 0, -80));
  copy->SetActive(true, true);
  EXPECT_TRUE(filter->gameObject()->activeSelf());
  EXPECT_FALSE(skinned->gameObject()->activeSelf());
  engine::Mesh baked;
  // A reference bake of the same pose, taken while the skinned object is inactive. Same pose and
  // same mesh, so the vertices can be compared exactly.
  skinned->BakeMesh(baked);
  ASSERT_EQ(filter->sharedMesh()->vertexCount(), baked.vertexCount());
  EXPECT_EQ(filter->sharedMesh()->vertices(), baked.vertices());
  EXPECT_NE(baked.vertices(), skinned->sharedMesh->vertices()) << "the pose, not the bind pose";

  // Shown again without a new bake: the copy keeps the old pose even though the arm moved.
  copy->SetActive(false, false);
  EXPECT_FALSE(filter->gameObject()->activeSelf());
  EXPECT_TRUE(skinned->gameObject()->activeSelf());
  // A bake now would give other vertices than the raised arm did, so equality below proves that
  // none took place.
  arm->SetLocalRotation(engine::Quat::Euler(0, 0, 0));
  copy->SetActive(true, false);
  EXPECT_EQ(filter->sharedMesh()->vertices(), baked.vertices());
}

class InputTest : public CharacterTest {};

// Opposite keys cancel, a diagonal is (1, 1) and not scaled to length 1, and shift gives a sprint
// with W but not with S.
TEST_F(InputTest, DesktopKeysMapToMoveAndRun) {
  using engine::KeyCode;
  struct Case {
    std::vector<KeyCode> held;
    engine::Vector2 move;
    bool sprint;
  };
  const Case cases[] = {
      {{KeyCode::W}, {0, 1}, false},
      {{KeyCode::W, KeyCode::LeftShift}, {0, 1}, true},
      {{KeyCode::S, KeyCode::LeftShift}, {0, -1}, false},
      {{KeyCode::A}, {-1, 0}, false},
      {{KeyCode::D, KeyCode::W}, {1, 1}, false},
      {{KeyCode::W, KeyCode::S}, {0, 0}, false},
      {{}, {0, 0}, false},
  };
  TPSInput* input = engine::GameObject::Create("Input")->AddComponent<TPSInput>();
  for (const Case& c : cases) {
    // Keys stay held until released. With W left over from the second case, the third would read W
    // and S together and get 0 instead of -1.
    engine::Input::PushReleaseAll();
    engine::Engine::Frame();
    for (KeyCode k : c.held) engine::Input::PushKey(k, true);
    engine::Engine::Frame();
    // Cleared by hand, so a sprint from the case before cannot leak in. move is not cleared: W
    // with S has to write (0, 0) over the (1, 1) before it.
    input->sprint = false;
    input->ProcessInputEditor();
    EXPECT_EQ(input->move, c.move);
    EXPECT_EQ(input->sprint, c.sprint);
  }
  // None of the cases held Space, so jump must still be unset here.
  EXPECT_FALSE(input->jump);
  engine::Input::PushKey(KeyCode::Space, true);
  engine::Engine::Frame();
  input->ProcessInputEditor();
  EXPECT_TRUE(input->jump);
}

}  // namespace
}  // namespace tervane::testing
