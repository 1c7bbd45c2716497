/*
 * Compile-time names, one set for interstitials, one for rewarded adverts and one for the banner,
 * meant to be passed as the position argument of the AdsUtility requests. The texts are what gets
 * recorded, so renaming a constant changes nothing there while editing its text starts a new
 * placement.
 */
#pragma once
// Where in the game an advert was asked for: the placement every request names, carried by the
// ad-tracking rows of the advert that follows.
namespace tervane::AdPlacement {

// Interstitials.
inline constexpr const char* kExitGarage = "exit_garage";
// The part after "exit_" is one word here and in "exit_dailybonus"; the spelling is data, so keep
// it as it is.
inline constexpr const char* kExitTrackView = "exit_trackview";
inline constexpr const char* kExitHomeSettings = "exit_home_settings";
inline constexpr const char* kExitShop = "exit_shop";
inline constexpr const char* kExitDailyBonus = "exit_dailybonus";
inline constexpr const char* kContinue = "continue";
inline constexpr const char* kNextCharacter = "next_character";
inline constexpr const char* kReset = "reset";
inline constexpr const char* kWasted = "wasted";
// "load_race" and the later "load_level_race" are two separate placements, as are "load_freestyle"
// and "load_level_free".
inline constexpr const char* kLoadTrack = "load_track";
inline constexpr const char* kLoadFreestyle = "load_freestyle";
inline constexpr const char* kLoadRace = "load_race";
inline constexpr const char* kLoadGarage = "load_garage";
inline constexpr const char* kNextLevelFree = "next_level_free";
inline constexpr const char* kRetryLevelFree = "retry_level_free";
inline constexpr const char* kNextLevelRace = "next_level_race";
inline constexpr const char* kRetryLevelRace = "retry_level_race";
inline constexpr const char* kReplay = "replay";
inline constexpr const char* kNextTrack = "next_track";
inline constexpr const char* kLoadLevelFree = "load_level_free";
inline constexpr const char* kLoadLevelRace = "load_level_race";

// Rewarded adverts.
inline constexpr const char* kX3CompleteReward = "x3_complete_reward";
// Differs from the constant above only by its prefix, which keeps the two offers apart in the
// rows.
inline constexpr const char* kCountdownX3CompleteReward = "countdown_x3_complete_reward";
inline constexpr const char* kSkip = "skip";
inline constexpr const char* kUnlockCharacter = "unlock_character";
inline constexpr const char* kUnlockActor = "unlock_actor";
inline constexpr const char* kUnlockCar = "unlock_car";
inline constexpr const char* kCarTrial = "car_trial";
inline constexpr const char* kCarOffer = "car_offer";
// This text is also the beginning of "unlock_track_gt", so compare whole strings; a prefix match
// would count both.
inline constexpr const char* kUnlockTrack = "unlock_track";
inline constexpr const char* kUnlockTrackGt = "unlock_track_gt";
inline constexpr const char* kUnlockArena = "unlock_arena";
// The five placements from here on share the "free_rewards_" prefix, so they can be told apart or
// summed as a group.
inline constexpr const char* kFreeRewardsHome = "free_rewards_home";
inline constexpr const char* kFreeRewardsGarage = "free_rewards_garage";
inline constexpr const char* kFreeRewardsShop = "free_rewards_shop";
inline constexpr const char* kFreeRewardsCash = "free_rewards_cash";
inline constexpr const char* kFreeRewardsWingame = "free_rewards_wingame";
inline constexpr const char* kWatchAdGetNitro = "watch_ad_get_nitro";
inline constexpr const char* kX2DailyReward = "x2_dailyreward";

// The banner's rows always carry this one.
inline constexpr const char* kBannerBottom = "bottom";

}  // namespace tervane::AdPlacement
