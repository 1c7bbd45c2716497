#pragma once
// The device and its small system services simulated: device facts ("device"), the toast
// ("toast"), haptics ("haptics") and the in-app review flow ("review").
#include <string>
#include <vector>

#include "platform/sdk/attribution.h"
#include "platform/sdk/device.h"
#include "platform/sdk/simulator.h"

namespace engine::sdk {

class SimulatedDevice : public IDevice, public Simulator {
 public:
  SimulatedDevice() : Simulator("device") {}

  int SystemMemoryMB() const override;
  std::string ApplicationIdentifier() const override;
  std::string ApplicationVersion() const override;
  Reachability InternetReachability() const override;
  std::string UniqueDeviceId() override;
  int ScreenWidth() const override;
  void SetSleepTimeout(int seconds) override;
  void OpenURL(const std::string& url) override;

  // Settable facts (tests). Memory 0 reads /proc/meminfo; width 0 is the frame's width.
  void SetSystemMemoryMB(int mb) { memoryMB_ = mb; }
  void SetReachability(Reachability r);
  void SetScreenWidth(int pixels) { screenWidth_ = pixels; }
  const std::vector<std::string>& openedUrls() const { return urls_; }
  int sleepTimeout() const { return sleepTimeout_; }

  bool ApplyPolicy(const PendingOp&, double) override { return false; }

 private:
  int memoryMB_ = 0;
  std::optional<Reachability> reachability_;
  int screenWidth_ = 0;
  int sleepTimeout_ = 0;
  std::string deviceId_;
  std::vector<std::string> urls_;
};

// Total memory from /proc/meminfo in megabytes; 0 when it cannot be read.
int ReadSystemMemoryMB();
std::string_view ReachabilityName(Reachability r);

class SimulatedToast : public IToast, public Simulator {
 public:
  static constexpr double kShortSeconds = 2.0;
  SimulatedToast() : Simulator("toast") {}
  void Show(const std::string& text) override;
  // The message on screen now (empty when none): the window draws it.
  std::string Current() const;
  const std::vector<std::string>& shown() const { return shown_; }
  bool ApplyPolicy(const PendingOp&, double) override { return false; }

 private:
  std::vector<std::string> shown_;
  double shownAt_ = -1e9;
};

class SimulatedHaptics : public IHaptics, public Simulator {
 public:
  SimulatedHaptics() : Simulator("haptics") {}
  void Initialize() override;
  void Vibrate() override;
  void VibratePeek() override;
  void VibratePattern(const std::vector<int64_t>& milliseconds, int repeat) override;
  void Cancel() override;
  bool ApplyPolicy(const PendingOp&, double) override { return false; }

 private:
  // Rumbles the first game controller for this long, where there is a window and a controller.
  void Rumble(int milliseconds);
};

class SimulatedReview : public IReview, public Simulator {
 public:
  SimulatedReview() : Simulator("review") {}
  std::shared_ptr<SdkTask<ReviewInfo>> RequestReviewFlow() override;
  std::shared_ptr<SdkTask<bool>> LaunchReviewFlow(const ReviewInfo& info) override;

  // Answers the oldest waiting request or launch; an error message fails it.
  bool ResolveRequest(const std::string& error = {});
  bool ResolveLaunch(const std::string& error = {});
  bool ApplyPolicy(const PendingOp& op, double waited) override;

 private:
  struct Request {
    int op;
    std::shared_ptr<SdkTask<ReviewInfo>> task;
  };
  struct Launch {
    int op;
    std::shared_ptr<SdkTask<bool>> task;
  };
  std::vector<Request> requests_;
  std::vector<Launch> launches_;
  int nextInfo_ = 1;
};

class SimulatedAttribution : public IAttribution, public Simulator {
 public:
  SimulatedAttribution() : Simulator("attribution") {}
  void TrackEvent(const std::string& token) override;
  void TrackAdRevenue(const AdRevenueRecord& record) override;
  // Empty until the service has its id (the first ask starts the wait).
  std::string DeviceId() const override;

  bool ResolveDeviceId(const std::string& id);
  bool ApplyPolicy(const PendingOp& op, double waited) override;

 private:
  std::string deviceId_;
  mutable int idOp_ = 0;
};

}  // namespace engine::sdk
