#pragma once
// 32 named layers and masks of them.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
 public:
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;
  static constexpr int kWater = 4;
  static constexpr int kUI = 5;
  // Every layer but "Ignore Raycast": the default mask of queries.
  static constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycast);
  static constexpr uint32_t kAllLayers = ~0u;

  // -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
  // Content names the game's layers once at start-up.
  static void SetLayerName(int layer, std::string name);
  static void ResetNames();
};

}  // namespace engine
