#include "content/sdk_services.h"

#include "platform/app/application.h"
#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/ad_overlay_view.h"
#include "platform/sdk/sdk.h"
#include "platform/store/paths.h"

namespace tervane::content {

std::filesystem::path SdkSettingsFile() {
  // Read from the source tree, so an edited policy or remote value applies on the next run.
  return std::filesystem::path(TERVANE_CONTENT_DIR) / "sdk" / "sdk_settings.json";
}

void StartSdkServices() {
  engine::sdk::Sdk::Start(engine::sdk::SdkSettings::Load(SdkSettingsFile()),
                          engine::sdk::SdkMode::Policy, engine::Paths::DataDir() / "journal");
  // With a window a person closes adverts with the button; headless runs close them themselves.
  const auto& options = engine::Application::options();
  engine::sdk::AdOverlay::SetInteractive(!options.headless &&
                                         engine::Application::DisplayAvailable());
  engine::sdk::AdOverlayView::Ensure();
}

}  // namespace tervane::content
