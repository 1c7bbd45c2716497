#pragma once
// The saved profile: all of the player's progress, held for the process in UserData::current and
// stored as one JSON text under the preference key "user_data".
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/profile/actor_data.h"
#include "foundation/profile/ads_data.h"
#include "foundation/profile/car_data.h"
#include "foundation/profile/progress_data.h"
#include "foundation/profile/resource_type.h"
#include "foundation/profile/temp_data.h"
#include "platform/core/event.h"
#include "platform/core/fields.h"

namespace tervane {

class UserData {
 public:
  static constexpr const char* kUserDataKey = "user_data";
  // Where a stored profile that cannot be read is kept (a number is added when it is taken).
  static constexpr const char* kUnreadableUserDataKey = "user_data_unreadable";
  static constexpr const char* kDefaultName = "Me";
  // No list of a real profile comes near this (one entry per car, character or counter); a
  // longer one in a stored profile is cut to it on load, so a damaged or hostile file cannot
  // take memory and time out of proportion.
  static constexpr size_t kMaxListLength = 10000;

  // The loaded profile; none until the first Load.
  static inline std::shared_ptr<UserData> current;
  static inline bool isLoaded = false;
  // Raised after every AddResource.
  static inline engine::Event<> onChangeResource;

  // Never set or read; not stored.
  std::chrono::system_clock::time_point activeTime{};
  std::string name = kDefaultName;
  // A second track level counter nothing advances; the after-load step raises levelTrack to it.
  int level = 1;
  int levelTrack = 1;
  int levelRamp = 1;
  int levelFree = 1;
  int levelRace = 1;
  int cash = 0;
  int diamond = 0;
  // Distinct UTC days with a session.
  int dayActive = 0;
  int session = 0;
  bool rated = false;
  // The last save, ISO-8601 UTC ("2026-12-26T09:48:41Z").
  std::string lastActiveTime;
  int highScore = 0;
  int nitroCount = 0;
  bool isNitroUnlocked = false;
  // Not stored: the UTC date differs from the last save's.
  bool isDifferentDayFromLastSession = false;
  AdsData adsData;
  CarData carData;
  ActorData actorData;
  TempData tempData;
  ProgressData progressData;

  // Reads and rebuilds the profile when none is loaded yet or when forced; true when it did.
  static bool Load(bool forceReload = false);
  // Stamps lastActiveTime, writes the profile and flushes the store; nothing before a Load.
  static void Save();
  static bool IsLoaded() { return isLoaded; }

  static int GetResource(ResourceType type);
  static void SetResource(ResourceType type, int amount);
  static void AddResource(ResourceType type, int amount);
  static void SpendResource(ResourceType type, int amount);

  // No level of the three course modes completed.
  bool IsFirstLevel() const { return levelTrack + levelRamp + levelFree < 4; }

  // Counts the session and active days, migrates old ids.
  void AfterLoad();

  void Fields(engine::FieldVisitor& v) {
    v("name", name);
    v("level", level);
    v("levelTrack", levelTrack);
    v("levelRamp", levelRamp);
    v("levelFree", levelFree);
    v("levelRace", levelRace);
    v("cash", cash);
    v("diamond", diamond);
    v("dayActive", dayActive);
    v("session", session);
    v("rated", rated);
    v("lastActiveTime", lastActiveTime);
    v("highScore", highScore);
    v("nitroCount", nitroCount);
    v("isNitroUnlocked", isNitroUnlocked);
    v("adsData", adsData);
    v("carData", carData);
    v("actorData", actorData);
    v("tempData", tempData);
    v("progressData", progressData);
  }

 private:
  static void AddWide(ResourceType type, int64_t amount);
};

}  // namespace tervane
