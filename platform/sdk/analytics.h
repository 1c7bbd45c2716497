#pragma once
// The analytics service, with its crash reporter. Events and user properties are recorded as
// sent (the service itself never drops them; readiness gating is the game's). The dependency
// check calls back on the SDK thread: continue on the main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::sdk {

enum class DependencyStatus {
  Available,
  Disabled,
  Invalid,
  Missing,
  PermissionDenied,
  Updating,
  UpdateRequired,
  Other
};
std::string_view DependencyStatusName(DependencyStatus status);
// The status of this name; Other for an unknown name.
DependencyStatus DependencyStatusFromName(std::string_view name);

struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, int64_t, double> value;

  AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  AnalyticsParameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
  AnalyticsParameter(std::string n, int v) : name(std::move(n)), value(int64_t{v}) {}
  AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
};

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
  virtual void SetUserId(const std::string& id) = 0;
  virtual void LogEvent(const std::string& name) = 0;
  virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& params) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

class ICrashReporter {
 public:
  virtual ~ICrashReporter() = default;
  virtual void SetUserId(const std::string& id) = 0;
};

}  // namespace engine::sdk
