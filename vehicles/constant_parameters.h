#pragma once

namespace tervane {

struct ConstantParameters {
  // The car's linear drag, restored every physics step unless it spins.
  static constexpr float defaultRigidDrag = 0.12f;
  static constexpr float maxNosTank = 100;
};

}  // namespace tervane
