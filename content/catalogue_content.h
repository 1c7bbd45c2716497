#pragma once
#include <string_view>

namespace tervane::content {

// The character unlocked by progress that joins the three starting characters and the chimp.
inline constexpr const char* kPilotActorId = "TPS_Pilot";
// Rewarded adverts that unlock the chimp.
inline constexpr int kChimpPriceAds = 3;

// Rewarded adverts that unlock a character; 0 for the ones unlocked by progress or from the start.
int CharacterPriceAds(std::string_view actorId);

// Registers the catalogue asset over the car and wheel templates (register those first).
void RegisterCatalogueContent();

}  // namespace tervane::content
