#pragma once
// The direct ad network simulated, journalled under "direct_ads". Calls are journalled on the
// thread that makes them; every callback is delivered, and journalled, on the SDK thread. A test
// resolves on the main thread and then drains the SDK thread to deliver.
#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "platform/sdk/direct_ad_network.h"
#include "platform/sdk/simulator.h"

namespace engine::sdk {

class SimulatedAppOpenAd;

class SimulatedDirectAdNetwork : public IDirectAdNetwork, public Simulator {
 public:
  SimulatedDirectAdNetwork() : Simulator("direct_ads") {}
  ~SimulatedDirectAdNetwork() override;

  void Initialize(InitCallback onComplete) override;
  void LoadAppOpenAd(const std::string& unit, const AdRequest& request,
                     LoadCallback onLoaded) override;

  // ---- resolutions (main thread; callbacks go to the SDK thread) ----
  bool CompleteInitialize();
  bool ResolveLoaded(const std::string& unit);
  bool ResolveLoadFailed(const std::string& unit, const std::string& message, int code = 3);
  // The advert being shown.
  bool ResolveOpened();
  bool ResolveShowFailed(const std::string& message, int code = 1);
  bool ResolveImpression();
  bool ResolveClicked();
  bool ResolvePaid(int64_t valueMicros, AdValuePrecision precision = AdValuePrecision::Precise);
  bool ResolveClosed();

  bool ApplyPolicy(const PendingOp& op, double waited) override;

 private:
  friend class SimulatedAppOpenAd;
  void OnShow(const std::shared_ptr<SimulatedAppOpenAd>& ad);
  void OnDestroy(SimulatedAppOpenAd* ad);
  std::shared_ptr<SimulatedAppOpenAd> Showing(const char* what) const;

  struct Load {
    std::string unit;
    LoadCallback onLoaded;
    int op = 0;
  };
  InitCallback onInit_;
  int initOp_ = 0;
  bool initialized_ = false;
  std::vector<Load> loads_;
  std::vector<std::weak_ptr<SimulatedAppOpenAd>> ads_;
  std::shared_ptr<SimulatedAppOpenAd> showing_;
  int showOp_ = 0;
  bool opened_ = false;
};

class SimulatedAppOpenAd : public AppOpenAd,
                           public std::enable_shared_from_this<SimulatedAppOpenAd> {
 public:
  SimulatedAppOpenAd(SimulatedDirectAdNetwork* owner, std::string unit)
      : owner_(owner), unit_(std::move(unit)) {}
  const std::string& adUnitId() const override { return unit_; }
  bool CanShow() const override { return owner_ && state_ == State::Loaded; }
  void Show() override;
  void Destroy() override;
  bool destroyed() const { return state_ == State::Destroyed; }

 private:
  friend class SimulatedDirectAdNetwork;
  enum class State { Loaded, Showing, Used, Destroyed };
  SimulatedDirectAdNetwork* owner_;
  std::string unit_;
  // Read on the SDK thread when a callback is delivered.
  std::atomic<State> state_{State::Loaded};
};

}  // namespace engine::sdk
