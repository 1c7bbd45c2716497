/*
 * Keeps one shared table of 32 layer names, built from the defaults on first use, and translates
 * between names, indices and bit masks. Renaming or resetting changes what later lookups return.
 */
#include "platform/core/layers.h"

#include <array>

namespace engine {
namespace {

std::array<std::string, 32> DefaultNames() {
  std::array<std::string, 32> names;
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
  return names;
}

std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = DefaultNames();
  return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty text, so an empty name would otherwise match slot 3 of the defaults.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (Names()[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  return Names()[layer];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (auto name : names) {
    int layer = NameToLayer(name);
    // With the default names, "Water" and "UI" give 16 | 32 = 48; unknown names add no bit.
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer >= 0 && layer < 32) Names()[layer] = std::move(name);
}

void LayerMask::ResetNames() { Names() = DefaultNames(); }

}  // namespace engine
