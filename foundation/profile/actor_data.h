#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/profile/shared_record_list.h"
#include "platform/core/fields.h"

namespace tervane {

// Unlock progress of one character; 100 and above is full.
class ActorProgressData {
 public:
  static constexpr int kFullProgress = 100;

  std::string actorId;
  int progress = 0;
  bool isUnlocked = false;

  ActorProgressData() = default;
  ActorProgressData(std::string id, int progressValue)
      : actorId(std::move(id)), progress(progressValue) {}

  void AddProgress(int amount) { progress += amount; }
  bool IsFullProgress() const { return progress >= kFullProgress; }
  bool IsUnlocked() const { return IsFullProgress() && isUnlocked; }
  void Unlock() {
    progress = kFullProgress;
    isUnlocked = true;
  }

  void Fields(engine::FieldVisitor& v) {
    v("actorId", actorId);
    v("progress", progress);
    v("isUnlocked", isUnlocked);
  }
};

class ActorData {
 public:
  static constexpr int defaultSelectedActorCount = 4;
  static constexpr int maxSelectedActorCount = 4;
  // Available without being owned.
  static constexpr const char* chimpActorId = "TPS_Chimp";
  static inline const std::vector<std::string> defaultActorIds{"TPS_Spider", chimpActorId,
                                                               "TPS_Spider_Black", "TPS_CJ_2"};
  static inline const std::vector<std::string> unlockedActorId{"TPS_Spider", "TPS_Spider_Black",
                                                               "TPS_CJ_2"};

  int currentActorShownIndex = 0;
  std::vector<std::string> selectedActorIds;
  std::vector<std::string> actorIds;
  // Shared: GetActorProgressData hands out the stored record itself.
  std::vector<std::shared_ptr<ActorProgressData>> actorProgressData;

  bool IsActorUnlocked(std::string_view id) const;
  void UnlockActor(std::string_view id);
  void UnlockActor(std::string_view id, bool selectNow);
  // Newest first; an id already selected is not moved, so it may be listed twice.
  void SelectActor(std::string_view id);
  bool IsActorSelected(std::string_view id) const;
  // For a character owned from the start: a fresh full record that the profile does not keep.
  std::shared_ptr<ActorProgressData> GetActorProgressData(std::string_view id);
  int GetCurrentCharacterCount() const;
  bool IsUnlockedOrChimp(std::string_view id) const;

  // Grants the characters every profile owns.
  void AfterLoad();

  void Fields(engine::FieldVisitor& v) {
    v("currentActorShownIndex", currentActorShownIndex);
    v("selectedActorIds", selectedActorIds);
    v("actorIds", actorIds);
    VisitSharedList(v, "actorProgressData", actorProgressData);
  }
};

}  // namespace tervane
