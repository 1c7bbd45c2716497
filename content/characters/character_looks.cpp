#include "content/characters/character_looks.h"

#include <cstring>
#include <string>

#include "character/actor_common_data.h"
#include "character/animation_event_receiver.h"
#include "character/ik_driver_animate_proxy.h"
#include "character/tps_config.h"
#include "content/catalogue_content.h"
#include "content/characters/humanoid_animations.h"
#include "platform/anim/animator.h"
#include "platform/assets/asset_catalogue.h"
#include "platform/assets/resources.h"
#include "platform/core/transform.h"
#include "platform/math/quaternion_math.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace tervane::content {
namespace {

using engine::Color;
using engine::HumanBone;
using engine::Matrix4x4;
using engine::Vector3;
using B = HumanBone;

constexpr const char* kBodyShader = "Tervane/VertexColor";
// Vertices of a limb this close to its upper joint (as a share of its length) blend with the
// parent bone, so elbows and knees bend smoothly.
constexpr float kJointBlend = 0.18f;
// Head radius of the standard build; the look's headSize scales it.
constexpr float kHeadRadius = 0.13f;
// The walking capsule's radius for the standard shoulders.
constexpr float kCapsuleRadius = 0.22f;
// The camera looks at a point this far above the neck.
constexpr float kLookTargetAboveNeck = 0.05f;

// The body being assembled: vertices in the character's rest space with colours and weights.
struct BodyBuilder {
  std::vector<Vector3> vertices, normals;
  std::vector<Color> colors;
  std::vector<int> triangles;
  std::vector<engine::BoneWeight> weights;

  // Adds a part: mesh placed by `place` (part space to rest space), weighted to bone (and, near
  // the limb's start along +Y of the part, to parentBone).
  void Add(const engine::MeshPtr& part, const Matrix4x4& place, const Color& color, int bone,
           int parentBone = -1, float limbLength = 0) {
    const int base = static_cast<int>(vertices.size());
    const auto& v = part->vertices();
    const auto& n = part->normals();
    for (size_t i = 0; i < v.size(); ++i) {
      vertices.push_back(Vector3(place * engine::Vector4(v[i], 1)));
      normals.push_back(glm::normalize(Vector3(place * engine::Vector4(n[i], 0))));
      colors.push_back(color);
      engine::BoneWeight w;
      w.boneIndex = {bone, 0, 0, 0};
      if (parentBone >= 0 && limbLength > 0) {
        // Part space runs along +Y from -length/2 (the joint) to +length/2.
        const float t = (v[i].y + limbLength * 0.5f) / limbLength;
        if (t < kJointBlend) {
          const float own = 0.5f + 0.5f * t / kJointBlend;
          w.boneIndex = {bone, parentBone, 0, 0};
          w.weight = {own, 1 - own, 0, 0};
        }
      }
      weights.push_back(w);
    }
    for (int t : part->triangles()) triangles.push_back(base + t);
  }
};

Matrix4x4 At(const Vector3& p, const engine::Quaternion& r = engine::Quaternion(1, 0, 0, 0),
             const Vector3& s = Vector3(1)) {
  return glm::translate(Matrix4x4(1.0f), p) * glm::mat4_cast(r) * glm::scale(Matrix4x4(1.0f), s);
}

// A capsule from a to b (rest-space points), radius r.
void Limb(BodyBuilder& body, const Vector3& a, const Vector3& b, float r, const Color& c, int bone,
          int parent) {
  const Vector3 d = b - a;
  const float length = glm::length(d);
  auto mesh = engine::MeshBuilder::Capsule(r, length + 2 * r, 10, 3);
  const engine::Quaternion turn = engine::Quat::FromToRotation(Vector3(0, 1, 0), d / length);
  // The capsule's own length includes its caps; weights are measured over the bone's length.
  body.Add(mesh, At((a + b) * 0.5f, turn), c, bone, parent, length + 2 * r);
}

const std::vector<CharacterLook> kLooks = {
    // Slim and quick: a red suit with blue sides, a full mask with big white eyes.
    {"TPS_Spider",
     {1.02f, 1, 1.02f, 0.94f, 1.08f},
     1.0f,
     Color(0.78f, 0.10f, 0.12f),
     Color(0.80f, 0.11f, 0.13f),
     Color(0.15f, 0.26f, 0.72f),
     Color(0.15f, 0.26f, 0.72f),
     Color(0.70f, 0.08f, 0.10f),
     Color(0.80f, 0.11f, 0.13f),
     Color(0.80f, 0.11f, 0.13f),
     Color(0.97f, 0.97f, 0.97f),
     HeadStyle::Mask},
    // The same build in black with white accents.
    {"TPS_Spider_Black",
     {1.02f, 1, 1.02f, 0.94f, 1.08f},
     1.0f,
     Color(0.09f, 0.09f, 0.10f),
     Color(0.10f, 0.10f, 0.11f),
     Color(0.92f, 0.92f, 0.94f),
     Color(0.12f, 0.12f, 0.13f),
     Color(0.92f, 0.92f, 0.94f),
     Color(0.92f, 0.92f, 0.94f),
     Color(0.10f, 0.10f, 0.11f),
     Color(0.97f, 0.97f, 0.97f),
     HeadStyle::Mask},
    // Broad-shouldered: white vest, bare arms, blue jeans, black trainers, short black hair.
    {"TPS_CJ_2",
     {1, 1.05f, 1, 1.15f, 1.05f},
     1.03f,
     Color(0.44f, 0.29f, 0.19f),
     Color(0.95f, 0.95f, 0.93f),
     Color(0.44f, 0.29f, 0.19f),
     Color(0.20f, 0.31f, 0.56f),
     Color(0.08f, 0.08f, 0.09f),
     Color(0.44f, 0.29f, 0.19f),
     Color(0.07f, 0.06f, 0.06f),
     Color(0.08f, 0.07f, 0.07f),
     HeadStyle::Hair},
    // A chimp: brown fur, long arms, short legs, a big head with a pale face.
    {"TPS_Chimp",
     {0.78f, 0.95f, 1.3f, 1.05f, 1.3f},
     0.92f,
     Color(0.78f, 0.62f, 0.47f),
     Color(0.36f, 0.22f, 0.12f),
     Color(0.36f, 0.22f, 0.12f),
     Color(0.36f, 0.22f, 0.12f),
     Color(0.30f, 0.19f, 0.10f),
     Color(0.30f, 0.19f, 0.10f),
     Color(0.36f, 0.22f, 0.12f),
     Color(0.06f, 0.05f, 0.04f),
     HeadStyle::Fur},
    // A stocky pilot: an orange flight suit, white helmet with a dark visor.
    {"TPS_Pilot",
     {0.96f, 1.02f, 1, 1.1f, 1.12f},
     1.0f,
     Color(0.86f, 0.66f, 0.52f),
     Color(0.96f, 0.50f, 0.10f),
     Color(0.96f, 0.50f, 0.10f),
     Color(0.92f, 0.46f, 0.09f),
     Color(0.22f, 0.20f, 0.18f),
     Color(0.25f, 0.23f, 0.21f),
     Color(0.96f, 0.96f, 0.96f),
     Color(0.12f, 0.16f, 0.22f),
     HeadStyle::Helmet},
};

// Where each bone stands in the rest pose, in the character's space.
Vector3 RestPosition(engine::Transform* root, HumanBone bone) {
  return root->InverseTransformPoint(root->Find(BonePath(bone))->position());
}

engine::MeshPtr BuildBody(const CharacterLook& look, engine::Transform* root,
                          std::vector<engine::BoneWeight>& weights) {
  BodyBuilder body;
  auto P = [&](HumanBone b) { return RestPosition(root, b); };
  auto I = [](HumanBone b) {
    const auto& bones = RigBones();
    return static_cast<int>(std::find(bones.begin(), bones.end(), b) - bones.begin());
  };
  const RigProportions& s = look.build;
  // Pelvis and torso.
  body.Add(engine::MeshBuilder::Box(Vector3(0.32f * s.shoulderWidth, 0.2f, 0.21f)),
           At(P(B::Hips) + Vector3(0, 0.02f, 0)), look.pants, I(B::Hips));
  body.Add(engine::MeshBuilder::Box(Vector3(0.30f * s.shoulderWidth, 0.22f * s.torsoLength, 0.2f)),
           At(P(B::Spine) + Vector3(0, 0.1f * s.torsoLength, 0)), look.shirt, I(B::Spine));
  body.Add(engine::MeshBuilder::Box(Vector3(0.40f * s.shoulderWidth, 0.30f * s.torsoLength, 0.23f)),
           At(P(B::Chest) + Vector3(0, 0.13f * s.torsoLength, 0)), look.shirt, I(B::Chest));
  // Neck and head.
  body.Add(engine::MeshBuilder::Cylinder(0.05f, 0.12f, 8), At(P(B::Neck) + Vector3(0, 0.04f, 0)),
           look.skin, I(B::Neck));
  const float hr = kHeadRadius * s.headSize;
  const Vector3 hc = P(B::Head) + Vector3(0, hr * 0.9f, 0.01f);
  const Color face = look.headStyle == HeadStyle::Mask ? look.head : look.skin;
  body.Add(engine::MeshBuilder::Sphere(hr, 14, 10), At(hc), face, I(B::Head));
  switch (look.headStyle) {
    case HeadStyle::Hair:
      body.Add(engine::MeshBuilder::Sphere(hr * 1.04f, 14, 10),
               At(hc + Vector3(0, hr * 0.25f, -hr * 0.08f), engine::Quaternion(1, 0, 0, 0),
                  Vector3(1, 0.75f, 1)),
               look.head, I(B::Head));
      break;
    case HeadStyle::Helmet:
      body.Add(engine::MeshBuilder::Sphere(hr * 1.12f, 14, 10),
               At(hc + Vector3(0, hr * 0.1f, -hr * 0.05f)), look.head, I(B::Head));
      // The visor: a dark band across the face.
      body.Add(engine::MeshBuilder::Box(Vector3(hr * 1.6f, hr * 0.55f, hr * 0.5f)),
               At(hc + Vector3(0, hr * 0.1f, hr * 0.85f)), look.eyes, I(B::Head));
      break;
    case HeadStyle::Fur:
      // Ears, and a pale muzzle.
      for (float side : {-1.0f, 1.0f})
        body.Add(engine::MeshBuilder::Sphere(hr * 0.32f, 8, 6),
                 At(hc + Vector3(side * hr * 1.0f, hr * 0.1f, 0), engine::Quaternion(1, 0, 0, 0),
                    Vector3(0.5f, 1, 1)),
                 look.pants, I(B::Head));
      body.Add(engine::MeshBuilder::Sphere(hr * 0.55f, 10, 8),
               At(hc + Vector3(0, -hr * 0.35f, hr * 0.7f), engine::Quaternion(1, 0, 0, 0),
                  Vector3(1.2f, 0.8f, 0.8f)),
               look.skin, I(B::Head));
      break;
    case HeadStyle::Mask:
      break;
  }
  if (look.headStyle != HeadStyle::Helmet) {
    // Eyes: big for a mask, small otherwise.
    const float er = look.headStyle == HeadStyle::Mask ? hr * 0.3f : hr * 0.13f;
    for (float side : {-1.0f, 1.0f})
      body.Add(engine::MeshBuilder::Sphere(er, 8, 6),
               At(hc + Vector3(side * hr * 0.38f, hr * 0.15f, hr * 0.86f),
                  engine::Quaternion(1, 0, 0, 0),
                  Vector3(1, look.headStyle == HeadStyle::Mask ? 0.7f : 1, 0.5f)),
               look.eyes, I(B::Head));
  }
  // Arms and legs, left and right.
  struct Side {
    HumanBone upperArm, lowerArm, hand, upperLeg, lowerLeg, foot, toes;
  };
  for (Side sd : {Side{B::LeftUpperArm, B::LeftLowerArm, B::LeftHand, B::LeftUpperLeg,
                       B::LeftLowerLeg, B::LeftFoot, B::LeftToes},
                  Side{B::RightUpperArm, B::RightLowerArm, B::RightHand, B::RightUpperLeg,
                       B::RightLowerLeg, B::RightFoot, B::RightToes}}) {
    const float arm = 0.055f * (look.headStyle == HeadStyle::Fur ? 1.1f : 1.0f);
    Limb(body, P(sd.upperArm), P(sd.lowerArm), arm, look.sleeves, I(sd.upperArm), I(B::Chest));
    Limb(body, P(sd.lowerArm), P(sd.hand), arm * 0.9f,
         look.headStyle == HeadStyle::Hair ? look.skin : look.sleeves, I(sd.lowerArm),
         I(sd.upperArm));
    const Vector3 out = glm::normalize(P(sd.hand) - P(sd.lowerArm));
    body.Add(engine::MeshBuilder::Sphere(0.068f, 10, 8), At(P(sd.hand) + out * 0.06f), look.hands,
             I(sd.hand));
    Limb(body, P(sd.upperLeg), P(sd.lowerLeg), 0.078f, look.pants, I(sd.upperLeg), I(B::Hips));
    Limb(body, P(sd.lowerLeg), P(sd.foot), 0.066f, look.pants, I(sd.lowerLeg), I(sd.upperLeg));
    body.Add(engine::MeshBuilder::Box(Vector3(0.12f, 0.09f, 0.26f)),
             At((P(sd.foot) + P(sd.toes)) * 0.5f + Vector3(0, -0.01f, 0)), look.shoes, I(sd.foot));
  }
  auto mesh = engine::Mesh::New(std::string(look.actorId) + " body");
  mesh->SetVertices(std::move(body.vertices));
  mesh->SetNormals(std::move(body.normals));
  mesh->SetColors(std::move(body.colors));
  mesh->SetTriangles(std::move(body.triangles));
  weights = std::move(body.weights);
  return mesh;
}

}  // namespace

const std::vector<CharacterLook>& CharacterLooks() { return kLooks; }

const CharacterLook& LookFor(const char* actorId) {
  for (const CharacterLook& l : kLooks)
    if (actorId && std::strcmp(l.actorId, actorId) == 0) return l;
  return kLooks.front();
}

std::string CharacterTemplateName(std::string_view actorId) {
  return "Humanoid_" + std::string(actorId);
}

std::string CharacterTemplateName(const CharacterLook& look) {
  return CharacterTemplateName(look.actorId);
}

engine::GameObject* BuildCharacter(const CharacterLook& look, bool asTemplate) {
  const std::string name = look.actorId;
  engine::GameObject* root =
      asTemplate ? engine::GameObject::CreateTemplate(name) : engine::GameObject::Create(name);
  engine::Transform* t = root->transform();
  BuildSkeleton(t, look.build);
  engine::GameObject* bodyGo = engine::GameObject::Create(kCharacterBodyName, t);
  auto* skin = bodyGo->AddComponent<engine::SkinnedMeshRenderer>();
  std::vector<engine::Ref<engine::Transform>> bones;
  for (HumanBone b : RigBones()) bones.push_back(t->Find(BonePath(b)));
  std::vector<engine::BoneWeight> weights;
  engine::MeshPtr mesh = BuildBody(look, t, weights);
  skin->Bind(mesh, bones, std::move(weights));
  skin->rootBone = t->Find(BonePath(B::Hips));
  skin->SetSharedMaterial(engine::Material::New(kBodyShader));

  auto* animator = root->AddComponent<engine::Animator>();
  animator->avatar = engine::Resources::Load<engine::Avatar>(kHumanoidAvatarName);
  animator->runtimeAnimatorController =
      engine::Resources::Load<engine::AnimatorController>(kHumanoidControllerName);

  // What the mode reads when the player picks this character.
  auto* common = root->AddComponent<ActorCommonData>();
  common->actorId = look.actorId;
  common->priceAds = CharacterPriceAds(look.actorId);
  root->AddComponent<AnimationEventReceiver>();
  root->AddComponent<IKDriverAnimateProxy>();
  const Vector3 neck = RestPosition(t, B::Neck);
  engine::GameObject* lookTarget = engine::GameObject::Create(kCameraLookTargetName, t);
  lookTarget->transform()->SetLocalPosition(Vector3(0, neck.y + kLookTargetAboveNeck, 0));
  auto* config = root->AddComponent<TPSConfig>();
  config->skinnedMeshRenderers = {skin};
  config->animator = animator;
  // In the character's own units: the root's scale applies to the capsule as to the body.
  const float headTop = RestPosition(t, B::Head).y + kHeadRadius * look.build.headSize * 1.9f;
  config->collisionHeight = headTop;
  config->collisonRadius = kCapsuleRadius * look.build.shoulderWidth;
  config->cameraLookTarget = lookTarget->transform();
  config->actorCommonData = common;

  t->SetLocalScale(Vector3(look.height));
  return root;
}

void RegisterCharacterContent() {
  for (const CharacterLook& look : kLooks) {
    auto build = [&look] { return BuildCharacter(look, true); };
    engine::Resources::RegisterTemplate(CharacterTemplateName(look), build);
    engine::AssetCatalogue::RegisterTemplate("", CharacterTemplateName(look), build,
                                             {kCharacterLabel});
  }
}

}  // namespace tervane::content
