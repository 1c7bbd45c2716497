#pragma once
// The six decals of the catalogue, drawn in code as masks (white, alpha where the decal covers).
// A mask spans the whole body: u from the rear (0) to the front (1), v from the sill to the
// shoulder on the sides and from left to right over the top; the ends carry none.
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

namespace tervane::content {

inline constexpr const char* kDecalStripes = "decal_stripes";
inline constexpr const char* kDecalFlames = "decal_flames";
inline constexpr const char* kDecalNumber = "decal_number";
inline constexpr const char* kDecalStars = "decal_stars";
inline constexpr const char* kDecalChecks = "decal_checks";
inline constexpr const char* kDecalTribal = "decal_tribal";

// In catalogue order; each texture is named by its id.
const std::vector<std::string>& DecalIds();
std::vector<std::shared_ptr<engine::Texture2D>> BuildDecalTextures();

}  // namespace tervane::content
