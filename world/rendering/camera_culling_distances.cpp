/*
 * Fills the camera's 32-entry distance table from a list of mask and distance pairs, once, at
 * start. Without a camera on the object nothing happens.
 */
#include "world/rendering/camera_culling_distances.h"

#include <array>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"

namespace tervane {

int CameraCullingDistances::ToLayer(uint32_t mask) {
  constexpr int kLastLayer = 31;
  if (mask == 0) return kLastLayer;
  // Scans down from bit 31, so mask 12 (bits 2 and 3) gives 3. The loop ends only because an empty
  // mask has already returned.
  int layer = kLastLayer;
  while ((mask & (1u << layer)) == 0) --layer;
  return layer;
}

void CameraCullingDistances::Start() {
  auto* camera = GetComponent<engine::Camera>();
  if (!camera) return;
  std::array<float, 32> distances{};
  // Entries that resolve to the same layer overwrite each other and the last one wins; layers
  // without an entry keep 0.
  for (const LayerCullingDistanceData& d : datas) distances[ToLayer(d.layer)] = d.distance;
  camera->layerCullDistances = distances;
}

}  // namespace tervane
