#pragma once
// The level catalogue "TrackDataManager" and its addressable level templates.
namespace tervane::content {

// The addressable names of the level templates, in map order.
inline constexpr const char* kTrackLevelNames[] = {"TrackLevel_1", "TrackLevel_2", "TrackLevel_3"};
inline constexpr const char* kRampLevelNames[] = {"RampLevel_1", "RampLevel_2", "RampLevel_3"};
inline constexpr const char* kLevelLabel = "Levels";

// Registers the level templates with the addressable catalogue and the catalogue asset by name.
void RegisterLevelContent();

}  // namespace tervane::content
