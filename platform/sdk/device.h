#pragma once
// The device the game runs on: memory, identity, network reachability, screen, links, and the
// small system services (toast, haptics, in-app review). All main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::sdk {

enum class Reachability { NotReachable, Carrier, LocalAreaNetwork };

class IDevice {
 public:
  virtual ~IDevice() = default;
  // Total system memory in megabytes.
  virtual int SystemMemoryMB() const = 0;
  virtual std::string ApplicationIdentifier() const = 0;
  virtual std::string ApplicationVersion() const = 0;
  virtual Reachability InternetReachability() const = 0;
  // Generated on first use and kept in the data folder, so it survives runs.
  virtual std::string UniqueDeviceId() = 0;
  virtual int ScreenWidth() const = 0;
  // Seconds before the screen dims; -1 never.
  virtual void SetSleepTimeout(int seconds) = 0;
  // Recorded, never launched.
  virtual void OpenURL(const std::string& url) = 0;
};

// The short system message shown over the game.
class IToast {
 public:
  virtual ~IToast() = default;
  virtual void Show(const std::string& text) = 0;
};

class IHaptics {
 public:
  virtual ~IHaptics() = default;
  virtual void Initialize() = 0;
  virtual void Vibrate() = 0;
  // A short pulse.
  virtual void VibratePeek() = 0;
  // Alternating wait and vibrate durations in milliseconds, starting with a wait; `repeat` is the
  // index to loop from, -1 for none.
  virtual void VibratePattern(const std::vector<int64_t>& milliseconds, int repeat) = 0;
  virtual void Cancel() = 0;
};

struct ReviewError {
  int code = 0;
  std::string message;
};

struct ReviewInfo {
  int id = 0;
};

// An answer that arrives later; a routine waits on `done`.
template <class T>
struct SdkTask {
  bool done = false;
  std::optional<ReviewError> error;
  T result{};
};

class IReview {
 public:
  virtual ~IReview() = default;
  virtual std::shared_ptr<SdkTask<ReviewInfo>> RequestReviewFlow() = 0;
  virtual std::shared_ptr<SdkTask<bool>> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

}  // namespace engine::sdk
