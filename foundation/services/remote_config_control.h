#pragma once
// The game's remote settings: sixteen values that tune advert intervals, unlock levels, tutorials,
// pop-ups and the first session. Each lives in a static field with a built-in default, is mirrored
// in the preference store under its remote key, and the three list texts are parsed into lists.
// The home scene loads the cached values once per process; once analytics is ready it calls
// Initialize, which registers the defaults and fetches once.
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/services/singleton_service.h"
#include "platform/sdk/remote_config.h"

namespace tervane {

class RemoteConfigControl : public SingletonService<RemoteConfigControl> {
  ENGINE_COMPONENT(RemoteConfigControl)
 public:
  // Remote and preference keys (one text serves both).
  static constexpr const char* kInterstitialAdsIntervalKey = "interstitialAds_Interval";
  static constexpr const char* kTaichiThresholdKey = "taichi_Threshold";
  static constexpr const char* kLevelRateDataKey = "levelRateData";
  static constexpr const char* kTutorialEnabledKey = "tutorialEnabled";
  static constexpr const char* kForcePlayFirstSessionKey = "forcePlayFirstSession";
  static constexpr const char* kForceBackHomeFromFirstSessionKey = "forceBackHomeFromFirstSession";
  static constexpr const char* kMinRatingScoreKey = "minRatingScore";
  static constexpr const char* kEnableSkyboxStartLevelKey = "enableSkyboxStartLevel";
  static constexpr const char* kLevelShowCarOfferKey = "levelShowCarOffer";
  static constexpr const char* kTrackLevelToUnlockGTModeKey = "trackLevelToUnlockGTMode";
  static constexpr const char* kTrackLevelToUnlockFreeModeKey = "trackLevelToUnlockFreeMode";
  static constexpr const char* kTrackLevelToUnlockRaceModeKey = "trackLevelToUnlockRaceMode";
  static constexpr const char* kTutorialModeKey = "tutorialMode";
  static constexpr const char* kLvSuggestNitrosKey = "lvSuggestNitros";
  static constexpr const char* kNitroSuggestionGapKey = "nitroSuggestionGap";
  static constexpr const char* kDirectBiddingKey = "ID_Kestrel_Bidding";

  static constexpr const char* kDefaultLevelRateData = "3|8|15";
  static constexpr const char* kDefaultLevelShowCarOffer = "2|10";
  static constexpr char kListSeparator = '|';

  static constexpr const char* kConfiguredText = "RemoteConfig configured and ready!";
  static constexpr const char* kFetchingText = "Fetching data...";
  static constexpr const char* kFetchCanceledText = "Fetch canceled.";
  static constexpr const char* kFetchErrorText = "Fetch encountered an error.";
  static constexpr const char* kFetchCompletedText = "Fetch completed successfully!";
  static constexpr const char* kFetchPendingText = "Latest Fetch call still pending.";
  static constexpr const char* kFetchThrottledText = "Fetch throttled until ";
  static constexpr const char* kFetchFailedText = "Fetch failed for unknown reason";
  // {0} is replaced by the fetch time.
  static constexpr const char* kDataLoadedText =
      "Remote data loaded and ready (last fetch time {0}).";

  // The settings, in the order they are registered with the service.
  static inline int interstitialAds_Interval = 30;
  static inline float taichi_Threshold = 0.01f;
  static inline std::string levelRateData = kDefaultLevelRateData;
  static inline bool tutorialEnabled = false;
  static inline bool forcePlayFirstSession = false;
  static inline bool forceBackHomeFromFirstSession = false;
  static inline int minRatingScore = 4;
  static inline int enableSkyboxStartLevel = 1;
  static inline std::string levelShowCarOffer = kDefaultLevelShowCarOffer;
  static inline int trackLevelToUnlockGTMode = 10;
  static inline int trackLevelToUnlockFreeMode = 5;
  static inline int trackLevelToUnlockRaceMode = 15;
  static inline int tutorialMode = 0;
  static inline int lvSuggestNitros = 3;
  static inline int nitroSuggestionGap = 3;
  static inline std::string ID_Direct_Bidding;

  // Parsed from the texts above; empty until the first parse.
  static inline std::vector<int> rateLevels;
  static inline std::vector<int> showCarOfferLevels;
  static inline std::vector<std::string> IdsDirectBidding;

  // Runs at the end of every fetch result when set.
  std::function<void()> OnFetchDone;
  // Set once a successful fetch has been read.
  bool isDataFetched = false;

  // Reads every key from the preference store (the field's value when absent), then parses.
  static void LoadCachedData();
  // Registers the defaults, then fetches.
  void Initialize();
  void FetchDataAsync();
  void FetchComplete(engine::sdk::TaskEnd end);
  // Reads every key from the service's active values, parses and caches.
  void RefrectProperties();
  static void ParseData();
  static void ParseDataDirectBidding();
  // Writes every field under its key (the caller's save flushes the store).
  static void SaveData();

  // One setting: its key and its field.
  struct Setting {
    const char* key;
    std::variant<int*, float*, std::string*, bool*> field;
  };
  static const std::vector<Setting>& Settings();
};

}  // namespace tervane
