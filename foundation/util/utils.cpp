#include "foundation/util/utils.h"

namespace tervane {

float Utils::ClaimAbs(float value, float /*range*/) { return value; }

}  // namespace tervane
