#pragma once
// The character's active ragdoll: a chain of bodies that takes over from the walking character
// when it falls or jumps out of a car. Here it is the hand-over point the walking controller
// drives: shown and activated, and its muscles' bodies carry the character's last velocity on.
// Its death is the player's loss on foot: OnDie is what the mode binds to the lose notification.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/math/types.h"
#include "platform/physics/rigidbody.h"

namespace tervane {

// One body of the ragdoll; item 0 of the list is the hips.
struct MuscleLite {
  std::string name;
  engine::Ref<engine::Rigidbody> rigidbody;

  void Fields(engine::FieldVisitor& v) {
    v("name", name);
    v("rigidbody", rigidbody);
  }
};

class RagdollController : public engine::Component {
  ENGINE_COMPONENT(RagdollController)
 public:
  engine::Callback<void()> OnDie;
  // Item 0 is the hips, the main body.
  std::vector<MuscleLite> muscles;

  // Shows or hides the ragdoll object; showing it also activates it.
  void SetActive(bool flag);
  // Adds v to every muscle body's velocity.
  void ApplyVelocity(const engine::Vector3& v);
  // Raises OnDie; there is no test of whether it died already (the mode ignores repeats).
  void Die() { OnDie.Invoke(); }

  void Fields(engine::FieldVisitor& v) override { v("muscles", muscles); }

 private:
  // The bodies take over from the animated pose here and the muscles start to hold it.
  void Activate();
};

}  // namespace tervane
