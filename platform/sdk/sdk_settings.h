#pragma once
// The simulated services' settings: the keys and unit ids the game passes to them, and the
// policy by which the running game's simulators answer (fill rate, latency, revenue, consent,
// the remote values to serve). Read from a JSON file of the game's content; the remote values
// come from a second JSON file beside it (named by "remoteValuesFile"), so a developer changes
// what the game is served without rebuilding.
//
// A missing or malformed file gives the defaults below, which serve no adverts, with one log line.
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine::sdk {

// How one advert kind behaves in the running game.
struct AdvertPolicy {
  double fillRate = 0;         // chance that a load fills, 0 to 1
  double loadSeconds = 1.5;    // real seconds until a load answers
  double revenue = 0;          // US dollars paid per impression
  double showSeconds = 5;      // the overlay's countdown before the viewer may close it
  double refreshSeconds = 30;  // banners: a new banner (loaded and paid again) this often
};

struct SdkPolicy {
  uint32_t seed = 1;  // the fill draws are repeatable
  std::string networkName = "Sim Network";
  double sdkInitSeconds = 0.5;
  AdvertPolicy interstitial, rewarded, banner, appOpen;
  double bidFillRate = 0;
  double bidSeconds = 0.5;
  bool bidderInitFails = false;
  bool consentRequired = false;
  bool consentGranted = true;
  double consentSeconds = 0.3;
  std::string dependencyStatus = "Available";
  double analyticsSeconds = 0.5;
  std::string fetchResult = "success";  // "success", "throttled", "failed"
  double fetchSeconds = 0.8;
  double throttleSeconds = 3600;
  nlohmann::json remoteValues = nlohmann::json::object();
  double deviceIdSeconds = 2;
  bool reviewRequestSucceeds = true;
  bool reviewLaunchSucceeds = true;
  double reviewSeconds = 0.5;
  std::string reachability = "LocalAreaNetwork";  // "None", "Carrier", "LocalAreaNetwork"
  bool tablet = false;
};

struct SdkSettings {
  std::string applicationIdentifier = "com.tervane.stunts";
  std::string applicationVersion = "0.1.0";
  // Keys and unit ids by name; nested objects of the file are flattened with dots
  // ("attributionTokens.session_1").
  std::map<std::string, std::string, std::less<>> keys;
  SdkPolicy policy;
  bool fromFile = false;  // false: the defaults (no adverts)

  // Empty when the file names no such key.
  std::string Key(std::string_view name) const;

  static SdkSettings Load(const std::filesystem::path& file);
  // Parses the settings text; `remoteValuesText` is the remote values file (may be empty).
  // Returns false with a reason for text that is not valid settings.
  static bool Parse(std::string_view text, std::string_view remoteValuesText, SdkSettings& out,
                    std::string& error);
};

}  // namespace engine::sdk
