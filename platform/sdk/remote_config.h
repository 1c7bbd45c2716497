#pragma once
// Remote configuration of the analytics service: defaults registered by the game, a fetch of the
// served values, their activation, and typed reads. The fetch answers on the main thread.
// Registering defaults and activating take effect at once (they are local to the device).
#include <chrono>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace engine::sdk {

enum class FetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { None, Throttled, Error };
// How the fetch task itself ended.
enum class TaskEnd { Completed, Faulted, Cancelled };

struct RemoteConfigInfo {
  FetchStatus lastFetchStatus = FetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
  std::chrono::system_clock::time_point throttledEndTime{};
  std::chrono::system_clock::time_point fetchTime{};
};

enum class RemoteValueSource { Static, Default, Remote };

// One value as every typed read sees it; a text that does not parse reads as 0 or false.
class RemoteValue {
 public:
  RemoteValue() = default;
  RemoteValue(nlohmann::json value, RemoteValueSource source)
      : value_(std::move(value)), source_(source) {}
  int64_t LongValue() const;
  double DoubleValue() const;
  std::string StringValue() const;
  bool BooleanValue() const;
  RemoteValueSource source() const { return source_; }

 private:
  nlohmann::json value_;
  RemoteValueSource source_ = RemoteValueSource::Static;
};

class IRemoteConfig {
 public:
  virtual ~IRemoteConfig() = default;
  // Values are JSON numbers, texts or bools.
  virtual void SetDefaults(const std::map<std::string, nlohmann::json>& defaults) = 0;
  virtual void Fetch(std::chrono::seconds cacheExpiration, std::function<void(TaskEnd)> done) = 0;
  // Makes the last fetched values the active ones; true when anything changed.
  virtual bool Activate() = 0;
  virtual RemoteConfigInfo info() const = 0;
  // The active value, else the default, else a static empty value.
  virtual RemoteValue GetValue(const std::string& key) const = 0;
};

}  // namespace engine::sdk
