/*
 * Turns a fixed table of boxes into rigid bodies linked by joints, and hands the joints to the
 * caller. Each table row becomes one object, and its parent index picks the body it is tied to.
 * The caller starts the engine first, then poses the figure by setting targetRotation on the
 * returned joints between physics steps.
 */
#pragma once
// An 11-body ragdoll held by stiff slerp drives (spring 10,000, damper 100), shared by the
// physics benchmarks.
#include <vector>

#include "platform/core/core.h"
#include "platform/physics/collider.h"
#include "platform/physics/joints.h"
#include "platform/physics/rigidbody.h"

namespace bench {

// Centre relative to the base point, full box size, and the parent's row; rows must follow their
// parent's.
struct RagdollPart {
  engine::Vector3 at, size;
  int parent;
};
// Pelvis, chest, head, arms (upper, lower) and legs (upper, lower), lying face up.
inline const RagdollPart kRagdollParts[11] = {
    {{0, 0, 0}, {0.35f, 0.2f, 0.25f}, -1},          {{0, 0, 0.35f}, {0.4f, 0.22f, 0.35f}, 0},
    {{0, 0, 0.72f}, {0.22f, 0.22f, 0.25f}, 1},      {{-0.38f, 0, 0.45f}, {0.3f, 0.1f, 0.1f}, 1},
    {{-0.68f, 0, 0.45f}, {0.3f, 0.09f, 0.09f}, 3},  {{0.38f, 0, 0.45f}, {0.3f, 0.1f, 0.1f}, 1},
    {{0.68f, 0, 0.45f}, {0.3f, 0.09f, 0.09f}, 5},   {{-0.12f, 0, -0.35f}, {0.14f, 0.14f, 0.42f}, 0},
    {{-0.12f, 0, -0.8f}, {0.12f, 0.12f, 0.42f}, 7}, {{0.12f, 0, -0.35f}, {0.14f, 0.14f, 0.42f}, 0},
    {{0.12f, 0, -0.8f}, {0.12f, 0.12f, 0.42f}, 9},
};

inline std::vector<engine::ConfigurableJoint*> DrivenRagdoll(const engine::Vector3& base) {
  std::vector<engine::Rigidbody*> bodies;
  std::vector<engine::ConfigurableJoint*> joints;
  for (const RagdollPart& p : kRagdollParts) {
    engine::GameObject* go = engine::GameObject::Create("muscle");
    go->transform()->SetPosition(base + p.at);
    go->AddComponent<engine::BoxCollider>()->SetSize(p.size);
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->SetMass(p.parent < 0 ? 12.0f : 4.0f);
    bodies.push_back(rb);
    // The root gets a body but no joint, so 11 parts yield 10 joints and joints[i] belongs to part
    // i + 1.
    if (p.parent < 0) continue;
    auto* j = go->AddComponent<engine::ConfigurableJoint>();
    j->connectedBody = bodies[static_cast<size_t>(p.parent)];
    // Halfway to the parent's centre, in the part's own axes since nothing is rotated: part 4 has
    // its parent 0.3 m away in x, giving 0.15.
    j->anchor = (kRagdollParts[p.parent].at - p.at) * 0.5f;
    j->xMotion = j->yMotion = j->zMotion = engine::ConfigurableJointMotion::Locked;
    j->angularXMotion = j->angularYMotion = j->angularZMotion =
        engine::ConfigurableJointMotion::Limited;
    j->lowAngularXLimit.limit = -60;
    j->highAngularXLimit.limit = 60;
    j->angularYLimit.limit = 45;
    j->angularZLimit.limit = 45;
    j->rotationDriveMode = engine::RotationDriveMode::Slerp;
    j->slerpDrive = {10000, 100, 10000};
    joints.push_back(j);
  }
  return joints;
}

}  // namespace bench
