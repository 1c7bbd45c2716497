#include "foundation/profile/user_data.h"

#include <cstdint>
#include <optional>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/store/format.h"
#include "platform/store/json_record.h"
#include "platform/store/prefs.h"

namespace tervane {
namespace {

// Keeps text that is not a profile where nothing overwrites it, and returns the key used.
std::string KeepUnreadable(const std::string& text) {
  std::string key = UserData::kUnreadableUserDataKey;
  for (int n = 2; engine::Prefs::HasKey(key); ++n) {
    if (engine::Prefs::GetString(key) == text) return key;
    key = std::string(UserData::kUnreadableUserDataKey) + "_" + std::to_string(n);
  }
  engine::Prefs::SetString(key, text);
  // On disk before the next save replaces the stored profile.
  engine::Prefs::Save();
  return key;
}

engine::JsonLimits ProfileLimits() {
  engine::JsonLimits limits;
  limits.maxArrayLength = UserData::kMaxListLength;
  return limits;
}

void StartNew(UserData& record) {
  record.nitroCount = 0;
  record.level = record.levelTrack = record.levelFree = record.levelRace = 1;
  record.cash = 0;
  record.diamond = 0;
  record.isNitroUnlocked = false;
}

}  // namespace

bool UserData::Load(bool forceReload) {
  if (isLoaded && current && !forceReload) return false;
  std::string text = engine::Prefs::GetString(kUserDataKey);
  auto record = std::make_shared<UserData>();
  if (text.empty()) {
    StartNew(*record);
  } else if (!engine::JsonUtility::FromJsonOverwrite(text, *record, ProfileLimits())) {
    // A reader may have stopped part way; start clean rather than from a half-read record.
    record = std::make_shared<UserData>();
    StartNew(*record);
    std::string key = KeepUnreadable(text);
    engine::Log::Error(
        "UserData: the saved profile is not valid JSON; starting a new profile (the "
        "old text is kept under \"" +
        key + "\")");
  }
  current = record;
  current->AfterLoad();
  isLoaded = true;
  return true;
}

void UserData::Save() {
  if (!current || !isLoaded) return;
  current->lastActiveTime = engine::FormatIso8601Utc(engine::Time::UtcNow());
  engine::Prefs::SetString(kUserDataKey, engine::JsonUtility::ToJson(*current));
  engine::Prefs::Save();
}

void UserData::AfterLoad() {
  using std::chrono::days;
  using std::chrono::floor;
  const auto utcNow = engine::Time::UtcNow();
  const auto localOffset = engine::Time::clock().LocalOffset();

  isDifferentDayFromLastSession = false;
  std::optional<std::chrono::system_clock::time_point> lastSave;
  std::chrono::system_clock::time_point parsed;
  // Saves write ISO-8601 UTC; older saves wrote the month/day/year form, read as a fallback so a
  // returning player keeps the day count. Empty or unreadable text counts as a first run.
  if (engine::ParseIso8601Utc(lastActiveTime, parsed) ||
      engine::ParseInvariantDateTime(lastActiveTime, parsed))
    lastSave = parsed;
  if (lastSave) {
    if (floor<days>(utcNow) != floor<days>(*lastSave)) {
      isDifferentDayFromLastSession = true;
      dayActive = engine::Mathf::SaturatingAdd(dayActive, 1);
    }
  } else if (dayActive == 0) {
    dayActive = 1;
  }
  if (level > levelTrack) levelTrack = level;
  session = engine::Mathf::SaturatingAdd(session, 1);

  carData.AfterLoad();
  std::optional<std::chrono::system_clock::time_point> lastSaveLocal;
  if (lastSave) lastSaveLocal = *lastSave + localOffset;
  tempData.AfterLoad(utcNow + localOffset, lastSaveLocal);
  actorData.AfterLoad();
}

int UserData::GetResource(ResourceType type) {
  if (!current) return 0;
  switch (type) {
    case ResourceType::Cash:
      return current->cash;
    case ResourceType::Diamond:
      return current->diamond;
  }
  return 0;
}

void UserData::SetResource(ResourceType type, int amount) {
  if (!current) return;
  switch (type) {
    case ResourceType::Cash:
      current->cash = amount;
      break;
    case ResourceType::Diamond:
      current->diamond = amount;
      break;
  }
}

void UserData::AddResource(ResourceType type, int amount) { AddWide(type, amount); }

// Negated in 64 bits, so spending the smallest int does not overflow.
void UserData::SpendResource(ResourceType type, int amount) {
  AddWide(type, -static_cast<int64_t>(amount));
}

void UserData::AddWide(ResourceType type, int64_t amount) {
  // Unbounded as far as the game goes, but an int must not wrap round into a debt.
  SetResource(type, engine::Mathf::SaturatingAdd(GetResource(type), amount));
  onChangeResource.Invoke();
}

}  // namespace tervane
