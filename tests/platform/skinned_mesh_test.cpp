// CPU skinning and baking on a two-bone arm, and the particle quads the renderer builds.
#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/math/quaternion_math.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/particle_system_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"

using namespace engine;

namespace {

// Builds the arm anew for each test and shuts the engine down after it, so a bend made in one test
// does not reach the next.
class SkinningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Init();
    // The arm lies along +X: the upper bone at 1 m from the body, the elbow 1 m further.
    body = GameObject::Create("Body")->transform();
    body->SetPosition(Vector3(10, 0, 0));
    upper = GameObject::Create("Upper", body)->transform();
    upper->SetLocalPosition(Vector3(1, 0, 0));
    lower = GameObject::Create("Lower", upper)->transform();
    lower->SetLocalPosition(Vector3(1, 0, 0));
    skin = body->gameObject()->AddComponent<SkinnedMeshRenderer>();

    // Three vertices (in the body's space): mid upper arm, the elbow (half each), mid forearm.
    mesh = Mesh::New("arm");
    mesh->SetVertices({{1.5f, 0, 0}, {2, 0, 0}, {2.5f, 0, 0}});
    mesh->SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    mesh->SetTriangles({0, 1, 2});
    // onUpper keeps its default values, which tie the vertex fully to bone 0. Setting only the
    // index for onLower likewise leaves the full weight on bone 1.
    BoneWeight onUpper, elbow, onLower;
    onLower.boneIndex = {1, 0, 0, 0};
    elbow.boneIndex = {0, 1, 0, 0};
    // The two weights add up to one; with any other sum the elbow vertex would be scaled towards
    // or away from the origin.
    elbow.weight = {0.5f, 0.5f, 0, 0};
    // Binding takes the pose of this moment as the rest pose, so the bones must be in place first.
    // The indices above refer to the order of this bone list.
    skin->Bind(mesh, {upper, lower}, {onUpper, elbow, onLower});
  }
  void TearDown() override { Engine::Shutdown(); }

  // Compares by distance, with room for rounding in the matrix products.
  static void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(glm::distance(a, b), 0, 1e-4f)
        << what << " at (" << a.x << ", " << a.y << ", " << a.z << ")";
  }

  Transform *body = nullptr, *upper = nullptr, *lower = nullptr;
  SkinnedMeshRenderer* skin = nullptr;
  MeshPtr mesh;
};

TEST_F(SkinningTest, BakingABentArmPlacesTheVerticesAsTheBonesSay) {
  Mesh rest;
  skin->BakeMesh(rest);
  ExpectNear(rest.vertices()[2], {2.5f, 0, 0}, "the bind pose is the mesh as made");

  // Bend the elbow 90 degrees: the forearm now points down (-Y), see the rotation conventions.
  lower->SetLocalRotation(Quat::Euler(0, 0, -90));
  // Confirms which way the rotation turns before the vertices are checked, so a change of sign
  // convention fails here and not as a puzzling vertex position.
  const Vector3 forearm = lower->rotation() * Vector3(1, 0, 0);
  ASSERT_NEAR(forearm.y, -1, 1e-5f);
  Mesh baked;
  skin->BakeMesh(baked);
  ASSERT_EQ(baked.vertexCount(), 3);
  ExpectNear(baked.vertices()[0], {1.5f, 0, 0}, "the upper arm's vertex stays");
  // The vertex lies 0.5 m past the elbow at x = 2. Turned by -90 degrees that offset becomes (0,
  // -0.5), giving (2, -0.5).
  ExpectNear(baked.vertices()[2], {2, -0.5f, 0}, "the forearm's vertex turns with it");
  // The elbow vertex sits on the lower bone's pivot, so turning that bone does not move it, and
  // averaging the two bones gives the same point.
  ExpectNear(baked.vertices()[1], {2, 0, 0}, "the elbow blends both (both keep it in place)");
  // The normal (0, 1, 0) turned by -90 degrees about Z points along +X.
  ExpectNear(baked.normals()[2], {1, 0, 0}, "normals turn too");
  EXPECT_EQ(baked.triangles(), mesh->triangles());

  // Moving the whole character moves no vertex in its own space; moving a bone does.
  body->SetPosition(Vector3(-5, 3, 2));
  // Raises the upper bone by 1 m, and the lower bone goes with it as its child: the forearm's
  // vertex moves from y = -0.5 to y = 0.5 and keeps its bend.
  upper->SetLocalPosition(Vector3(1, 1, 0));
  skin->BakeMesh(baked);
  ExpectNear(baked.vertices()[0], {1.5f, 1, 0}, "follows the upper bone");
  ExpectNear(baked.vertices()[2], {2, 0.5f, 0}, "and the forearm below it");
  EXPECT_EQ(mesh->vertices()[2], Vector3(2.5f, 0, 0)) << "the shared mesh is left as it was";
}

TEST_F(SkinningTest, TheRenderersMeshIsSkinnedEveryFrame) {
  // Skinning runs for what a camera may draw.
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag(Camera::kMainCameraTag);
  cam->AddComponent<Camera>();
  Engine::RunFrames(1);
  // The skinned mesh is there to read once a frame has run with a camera in the scene.
  ASSERT_NE(skin->RenderMesh(), nullptr);
  ExpectNear(skin->RenderMesh()->vertices()[2], {2.5f, 0, 0}, "first frame");
  lower->SetLocalRotation(Quat::Euler(0, 0, -90));
  Engine::RunFrames(1);
  ExpectNear(skin->RenderMesh()->vertices()[2], {2, -0.5f, 0}, "after the bend");
  // Bounds are in world space: the body stands at x = 10, so the vertex at (2, -0.5) in its own
  // space lies at (12, -0.5).
  EXPECT_TRUE(skin->bounds().Contains(Vector3(12, -0.5f, 0))) << "world bounds follow the pose";

  // A copy skins with its own bones.
  GameObject* copy = Instantiate(body->gameObject());
  auto* copySkin = copy->GetComponent<SkinnedMeshRenderer>();
  ASSERT_EQ(copySkin->bones.size(), 2u);
  // The copied renderer must point at the bones copied with it. If it kept the old ones, the
  // rotation set below would straighten the original arm too.
  EXPECT_NE(copySkin->bones[1].get(), lower);
  // The w part comes first, so this is the identity rotation; it undoes the bend that came over
  // with the copy.
  copySkin->bones[1]->SetLocalRotation(Quaternion(1, 0, 0, 0));
  Engine::RunFrames(1);
  ExpectNear(copySkin->RenderMesh()->vertices()[2], {2.5f, 0, 0}, "the copy's straight arm");
  ExpectNear(skin->RenderMesh()->vertices()[2], {2, -0.5f, 0}, "the original keeps its bend");
}

TEST(ParticleRendererTest, EachParticleIsAQuadFacingTheCamera) {
  Engine::Init();
  {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag(Camera::kMainCameraTag);
    camGo->AddComponent<Camera>();
    camGo->transform()->SetPosition(Vector3(0, 0, -10));

    GameObject* go = GameObject::Create("sparks");
    auto* ps = go->AddComponent<ParticleSystem>();
    // No emission over time, no shape and no speed: the particles come from Emit alone and stay at
    // the origin, where their corners can be worked out.
    ps->emission.rateOverTime = 0;
    ps->shape.enabled = false;
    ps->main.startSpeed = 0;
    ps->main.startSize = 2;
    auto* renderer = go->AddComponent<ParticleSystemRenderer>();
    ps->Emit(3);
    Engine::RunFrames(1);
    const Mesh* m = renderer->RenderMesh();
    ASSERT_NE(m, nullptr);
    // Three particles with four corners each make 12 vertices, and two triangles each make 18
    // indices.
    EXPECT_EQ(m->vertexCount(), 12);
    EXPECT_EQ(m->triangles().size(), 18u);
    for (const Vector3& v : m->vertices()) {
      EXPECT_NEAR(v.z, 0, 1e-4f) << "in the camera's view plane";
      EXPECT_NEAR(std::fabs(v.x), 1, 1e-4f) << "size 2: corners one metre out";
    }
    EXPECT_TRUE(renderer->sharedMaterial()) << "a default particle material";

    renderer->renderMode = ParticleSystemRenderMode::Stretch;
    renderer->lengthScale = 3;
    // Drops the three earlier particles, so the height measured below belongs to a single quad.
    ps->Clear();
    ps->main.startSpeed = 5;
    ps->shape.enabled = true;
    ps->shape.shapeType = ParticleSystemShapeType::Box;
    // A box of no size emits from one point but still gives the particle a direction, which
    // stretching needs.
    ps->shape.scale = Vector3(0);
    go->transform()->SetRotation(Quat::Euler(-90, 0, 0));  // emits along world +Y
    ps->Emit(1);
    Engine::RunFrames(1);
    // Measures the extent and not the position, because the particle has already moved by the time
    // the mesh is built.
    float lo = 1e9f, hi = -1e9f;
    for (const Vector3& v : renderer->RenderMesh()->vertices()) {
      lo = std::min(lo, v.y);
      hi = std::max(hi, v.y);
    }
    // Size 2 times length scale 3 gives 6.
    EXPECT_NEAR(hi - lo, 6, 0.01f) << "stretched along its velocity: size x length scale";
  }
  Engine::Shutdown();
}

}  // namespace
