#pragma once
// The analytics service, its remote configuration and its crash reporter, simulated and
// journalled under "analytics", "remote_config" and "crash". The dependency check answers on the
// SDK thread; the fetch answers on the main thread.
#include <map>
#include <string>

#include "platform/sdk/analytics.h"
#include "platform/sdk/remote_config.h"
#include "platform/sdk/simulator.h"

namespace engine::sdk {

class SimulatedAnalytics : public IAnalytics, public Simulator {
 public:
  SimulatedAnalytics() : Simulator("analytics") {}

  void CheckDependencies(std::function<void(DependencyStatus)> done) override;
  void SetUserId(const std::string& id) override;
  void LogEvent(const std::string& name) override;
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& params) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;

  // Delivers the check's answer on the SDK thread.
  bool ResolveDependencies(DependencyStatus status);

  const std::string& userId() const { return userId_; }
  std::string UserProperty(const std::string& name) const;

  bool ApplyPolicy(const PendingOp& op, double waited) override;

 private:
  int checkOp_ = 0;
  std::function<void(DependencyStatus)> checkDone_;
  std::string userId_;
  std::map<std::string, std::string> userProperties_;
};

class SimulatedCrashReporter : public ICrashReporter, public Simulator {
 public:
  SimulatedCrashReporter() : Simulator("crash") {}
  void SetUserId(const std::string& id) override;
  const std::string& userId() const { return userId_; }
  bool ApplyPolicy(const PendingOp&, double) override { return false; }

 private:
  std::string userId_;
};

class SimulatedRemoteConfig : public IRemoteConfig, public Simulator {
 public:
  SimulatedRemoteConfig() : Simulator("remote_config") {}

  void SetDefaults(const std::map<std::string, nlohmann::json>& defaults) override;
  void Fetch(std::chrono::seconds cacheExpiration, std::function<void(TaskEnd)> done) override;
  bool Activate() override;
  RemoteConfigInfo info() const override { return info_; }
  RemoteValue GetValue(const std::string& key) const override;

  // The fetch served these values (a JSON object of key to value).
  bool ResolveFetchSucceeded(const nlohmann::json& values);
  bool ResolveFetchThrottled(std::chrono::system_clock::time_point until);
  bool ResolveFetchFailed(const std::string& message);
  // The fetch task was cancelled before an answer: the last status stays pending.
  bool ResolveFetchCancelled();

  bool ApplyPolicy(const PendingOp& op, double waited) override;

 private:
  bool Finish(TaskEnd end, nlohmann::ordered_json args);

  std::map<std::string, nlohmann::json> defaults_, fetched_, active_;
  RemoteConfigInfo info_;
  int fetchOp_ = 0;
  std::function<void(TaskEnd)> fetchDone_;
};

}  // namespace engine::sdk
