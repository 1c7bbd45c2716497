#pragma once
#include <filesystem>

namespace tervane::content {

// The settings file of the simulated services (keys, unit ids, the running game's policy).
std::filesystem::path SdkSettingsFile();
// Starts the services for the running game: the policy answers them and the journal goes to
// the data folder's journal/.
void StartSdkServices();

}  // namespace tervane::content
