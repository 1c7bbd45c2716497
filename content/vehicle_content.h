#pragma once

namespace tervane::content {

inline constexpr const char* kCar9TemplateName = "car_9";
// A flat asphalt field, 400 m square, top at y = 0, with a grass patch (20 m square, top at
// y = 0.01) centred at kGrassPatchCentre.
inline constexpr const char* kFlatGroundTemplateName = "test_flat_ground";
// A banked ring road around the origin (centre line radius kBankedTrackRadius, the outer edge
// raised kBankedTrackBankDegrees) over a flat asphalt field just below y = 0.
inline constexpr const char* kBankedTrackTemplateName = "test_banked_track";

inline constexpr float kGrassPatchCentreX = -150;
inline constexpr float kGrassPatchCentreZ = 0;
inline constexpr float kBankedTrackRadius = 50;
inline constexpr float kBankedTrackWidth = 14;
inline constexpr float kBankedTrackBankDegrees = 15;

// Ground material names, in the table's order (the first is the default ground).
inline constexpr const char* kAsphaltMaterialName = "Asphalt";
inline constexpr const char* kGrassMaterialName = "Grass";
inline constexpr const char* kSandMaterialName = "Sand";

// Registers the car settings asset, the ground materials table, the wheel and car templates,
// the content catalogue and the two test grounds.
void RegisterVehicleContent();

}  // namespace tervane::content
