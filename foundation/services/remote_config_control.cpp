/*
 * Moves the remote settings between static fields, the preference store and the remote config
 * service. One table pairs each key with a pointer to its field; loading, registering, reading and
 * saving all walk it and choose the conversion by field type. Initialize registers defaults and
 * starts a fetch, whose result arrives in FetchComplete. On success RefrectProperties refills the
 * fields, parses the lists and saves the values, which a later LoadCachedData picks up.
 */
#include "foundation/services/remote_config_control.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/sdk/callback_guard.h"
#include "platform/sdk/sdk.h"
#include "platform/store/format.h"
#include "platform/store/prefs.h"

namespace tervane {
namespace {

using engine::sdk::FetchFailureReason;
using engine::sdk::FetchStatus;
using engine::sdk::TaskEnd;

// Merges several lambdas into one callable, so std::visit picks the one whose parameter matches
// the field's pointer type. A field type without a matching lambda fails to compile.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

// The list of a text of '|'-separated integers; the fallback list at the first piece that is not
// one, so a damaged remote value never leaves the game with half a list.
std::vector<int> ParseLevels(const std::string& text, std::initializer_list<int> fallback) {
  std::vector<int> levels;
  for (const std::string& piece : engine::Split(text, RemoteConfigControl::kListSeparator)) {
    int value = 0;
    // Pieces already read are dropped too: with the fallback 3, 8, 15, the text "4|9|x" gives 3,
    // 8, 15 and not 4, 9.
    if (!engine::ParseIntLenient(piece, value)) return std::vector<int>(fallback);
    levels.push_back(value);
  }
  return levels;
}

std::string WithFetchTime(std::chrono::system_clock::time_point t) {
  std::string text = RemoteConfigControl::kDataLoadedText;
  static constexpr std::string_view kPlace = "{0}";
  // kDataLoadedText must keep its {0}: without it find returns npos and replace throws
  // std::out_of_range.
  text.replace(text.find(kPlace), kPlace.size(), engine::FormatIso8601Utc(t));
  return text;
}

}  // namespace

const std::vector<RemoteConfigControl::Setting>& RemoteConfigControl::Settings() {
  // Built once, on the first call. The entries point at the static fields, so each pass sees their
  // present values, and a setting added here is covered by all four passes.
  static const std::vector<Setting> settings = {
      {kInterstitialAdsIntervalKey, &interstitialAds_Interval},
      {kTaichiThresholdKey, &taichi_Threshold},
      {kLevelRateDataKey, &levelRateData},
      {kTutorialEnabledKey, &tutorialEnabled},
      {kForcePlayFirstSessionKey, &forcePlayFirstSession},
      {kForceBackHomeFromFirstSessionKey, &forceBackHomeFromFirstSession},
      {kMinRatingScoreKey, &minRatingScore},
      {kEnableSkyboxStartLevelKey, &enableSkyboxStartLevel},
      {kLevelShowCarOfferKey, &levelShowCarOffer},
      {kTrackLevelToUnlockGTModeKey, &trackLevelToUnlockGTMode},
      {kTrackLevelToUnlockFreeModeKey, &trackLevelToUnlockFreeMode},
      {kTrackLevelToUnlockRaceModeKey, &trackLevelToUnlockRaceMode},
      {kTutorialModeKey, &tutorialMode},
      {kLvSuggestNitrosKey, &lvSuggestNitros},
      {kNitroSuggestionGapKey, &nitroSuggestionGap},
      {kDirectBiddingKey, &ID_Direct_Bidding},
  };
  return settings;
}

void RemoteConfigControl::LoadCachedData() {
  // The field's own value is the fallback, so an absent key changes nothing. Bools are stored as
  // ints, and a stored number other than 1 reads as false.
  for (const Setting& s : Settings()) {
    std::visit(Overloaded{
                   [&](int* f) { *f = engine::Prefs::GetInt(s.key, *f); },
                   [&](float* f) { *f = engine::Prefs::GetFloat(s.key, *f); },
                   [&](std::string* f) { *f = engine::Prefs::GetString(s.key, *f); },
                   [&](bool* f) { *f = engine::Prefs::GetInt(s.key, *f ? 1 : 0) == 1; },
               },
               s.field);
  }
  ParseData();
  ParseDataDirectBidding();
}

void RemoteConfigControl::Initialize() {
  std::map<std::string, nlohmann::json> defaults;
  for (const Setting& s : Settings()) {
    // For a float both lambdas match equally well, and the non-template one wins; the other types
    // go to the generic one.
    std::visit(Overloaded{
                   // 0.01f registers as 0.01, not as its binary neighbour.
                   [&](float* f) { defaults[s.key] = engine::WidenShortest(*f); },
                   [&](auto* f) { defaults[s.key] = *f; },
               },
               s.field);
  }
  // These are the fields' present values, not necessarily the built-in ones: after LoadCachedData
  // they are the cached settings.
  engine::sdk::Sdk::remoteConfig().SetDefaults(defaults);
  engine::Log::Info(kConfiguredText);
  FetchDataAsync();
}

void RemoteConfigControl::FetchDataAsync() {
  engine::Log::Info(kFetchingText);
  engine::sdk::Sdk::remoteConfig().Fetch(
      std::chrono::seconds(0),
      engine::sdk::Guard<TaskEnd>(this, [this](TaskEnd end) { FetchComplete(end); }));
}

void RemoteConfigControl::FetchComplete(TaskEnd end) {
  // This switch only logs. Which branch runs below depends on the status the service reports, not
  // on how the task ended.
  switch (end) {
    case TaskEnd::Cancelled:
      engine::Log::Info(kFetchCanceledText);
      break;
    case TaskEnd::Faulted:
      engine::Log::Info(kFetchErrorText);
      break;
    case TaskEnd::Completed:
      engine::Log::Info(kFetchCompletedText);
      break;
  }
  engine::sdk::IRemoteConfig& config = engine::sdk::Sdk::remoteConfig();
  engine::sdk::RemoteConfigInfo info = config.info();
  switch (info.lastFetchStatus) {
    case FetchStatus::Pending:
      engine::Log::Info(kFetchPendingText);
      break;
    case FetchStatus::Failure:
      if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
        engine::Log::Info(std::string(kFetchThrottledText) +
                          engine::FormatIso8601Utc(info.throttledEndTime));
      else
        engine::Log::Info(kFetchFailedText);
      break;
    case FetchStatus::Success:
      // Read only once the fetched values are the active ones, so they serve this process too.
      config.Activate();
      engine::Log::Info(WithFetchTime(info.fetchTime));
      RefrectProperties();
      break;
  }
  // Runs after a pending or failed fetch as well, so a listener can't take the call as proof of
  // new values. On success the fields and lists are already up to date here.
  if (OnFetchDone) OnFetchDone();
}

void RemoteConfigControl::RefrectProperties() {
  const engine::sdk::IRemoteConfig& config = engine::sdk::Sdk::remoteConfig();
  for (const Setting& s : Settings()) {
    engine::sdk::RemoteValue v = config.GetValue(s.key);
    std::visit(Overloaded{
                   [&](int* f) { *f = static_cast<int>(v.LongValue()); },
                   [&](float* f) { *f = static_cast<float>(v.DoubleValue()); },
                   [&](std::string* f) { *f = v.StringValue(); },
                   [&](bool* f) { *f = v.BooleanValue(); },
               },
               s.field);
  }
  // Parsing follows the loop because the lists are derived from the text fields just replaced.
  ParseData();
  ParseDataDirectBidding();
  SaveData();
  isDataFetched = true;
}

void RemoteConfigControl::ParseData() {
  // The fallbacks repeat kDefaultLevelRateData and kDefaultLevelShowCarOffer as numbers; a change
  // to either default has to be made in both places.
  rateLevels = ParseLevels(levelRateData, {3, 8, 15});
  showCarOfferLevels = ParseLevels(levelShowCarOffer, {2, 10});
}

void RemoteConfigControl::ParseDataDirectBidding() {
  // Cleared before the empty check, so a setting that becomes empty also removes the ids of the
  // previous parse.
  IdsDirectBidding.clear();
  if (ID_Direct_Bidding.empty()) return;
  std::string ids = ID_Direct_Bidding;
  // Whitespace goes everywhere, not just at the ends: "a 1 | b" gives "a1" and "b". The unsigned
  // char parameter matters, as std::isspace is undefined for negative values.
  std::erase_if(ids, [](unsigned char c) { return std::isspace(c); });
  IdsDirectBidding = engine::Split(ids, kListSeparator);
}

void RemoteConfigControl::SaveData() {
  // Bools are written as 1 or 0, the form LoadCachedData compares against. The parsed lists are
  // not stored, since they can be rebuilt from their texts.
  for (const Setting& s : Settings()) {
    std::visit(Overloaded{
                   [&](int* f) { engine::Prefs::SetInt(s.key, *f); },
                   [&](float* f) { engine::Prefs::SetFloat(s.key, *f); },
                   [&](std::string* f) { engine::Prefs::SetString(s.key, *f); },
                   [&](bool* f) { engine::Prefs::SetInt(s.key, *f ? 1 : 0); },
               },
               s.field);
  }
}

}  // namespace tervane
