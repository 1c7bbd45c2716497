/*
 * Assigns the probe's baked texture once, at start, if a probe is set.
 */
#include "world/rendering/reflection_setup.h"

#include "platform/render/reflection_probe.h"

namespace tervane {

void ReflectionSetup::Start() {
  if (reflectionPrope) reflectionPrope->bakedTexture = reflectionMap;
}

}  // namespace tervane
