/*
 * Simulates analytics, crash reporting and remote configuration by journalling calls and holding
 * asynchronous ones as pending operations. CheckDependencies and Fetch store a callback and an
 * operation id; a Resolve method, called directly or through ApplyPolicy once enough time has
 * passed, clears both and delivers the answer. Remote values move in stages: a successful fetch
 * fills fetched_, Activate copies that to active_, and GetValue reads active_ before defaults_.
 * RemoteValue then converts the stored JSON to the type asked for, giving zero, false or empty
 * text when it cannot.
 */
#include "platform/sdk/simulated_analytics.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/sdk/sdk_thread.h"
#include "platform/store/format.h"

namespace engine::sdk {
namespace {

// Serves both directions of the name lookup, so a status added here is known to both.
constexpr std::array<std::pair<DependencyStatus, std::string_view>, 8> kStatusNames{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::Disabled, "Disabled"},
    {DependencyStatus::Invalid, "Invalid"},
    {DependencyStatus::Missing, "Missing"},
    {DependencyStatus::PermissionDenied, "PermissionDenied"},
    {DependencyStatus::Updating, "Updating"},
    {DependencyStatus::UpdateRequired, "UpdateRequired"},
    {DependencyStatus::Other, "Other"},
}};

nlohmann::ordered_json ParamsJson(const std::vector<AnalyticsParameter>& params) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  // The visit keeps each value's own type in the JSON, so numbers are not turned into text. A
  // repeated name overwrites the earlier value.
  for (const auto& p : params) std::visit([&](const auto& v) { out[p.name] = v; }, p.value);
  return out;
}

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
  for (auto& [s, name] : kStatusNames)
    if (s == status) return name;
  return "Other";
}

// The match is exact, including case: "available" gives Other, not Available.
DependencyStatus DependencyStatusFromName(std::string_view name) {
  for (auto& [s, n] : kStatusNames)
    if (n == name) return s;
  return DependencyStatus::Other;
}

// ---- analytics ---------------------------------------------------------------------------

void SimulatedAnalytics::CheckDependencies(std::function<void(DependencyStatus)> done) {
  Record("CheckDependencies");
  // One check waits at a time. A second call withdraws the first, whose callback is replaced and
  // never runs. An id of 0 means that nothing waits.
  if (checkOp_) PendingOps::Remove(checkOp_);
  checkDone_ = std::move(done);
  checkOp_ = Wait("dependencies");
}

bool SimulatedAnalytics::ResolveDependencies(DependencyStatus status) {
  if (!checkOp_) {
    Log::Warning("analytics: no dependency check is waiting");
    return false;
  }
  PendingOps::Remove(checkOp_);
  checkOp_ = 0;
  auto done = std::move(checkDone_);
  checkDone_ = nullptr;
  // The work captures copies and no this, so it does not depend on members that change before it
  // runs. The journal line is written at delivery; while the SDK thread is held, true from this
  // method means posted, not yet delivered.
  SdkThread::Post([status, done] {
    Journal::Write("analytics", "OnDependencies", {{"status", DependencyStatusName(status)}});
    if (done) done(status);
  });
  return true;
}

void SimulatedAnalytics::SetUserId(const std::string& id) {
  userId_ = id;
  Record("SetUserId", {{"id", Journal::Mask(id)}});  // a device id: kept out of files
}

void SimulatedAnalytics::LogEvent(const std::string& name) {
  Record("LogEvent", {{"name", name}, {"params", nlohmann::ordered_json::object()}});
}

void SimulatedAnalytics::LogEvent(const std::string& name,
                                  const std::vector<AnalyticsParameter>& params) {
  Record("LogEvent", {{"name", name}, {"params", ParamsJson(params)}});
}

void SimulatedAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
  userProperties_[name] = value;
  Record("SetUserProperty", {{"name", name}, {"value", value}});
}

std::string SimulatedAnalytics::UserProperty(const std::string& name) const {
  auto it = userProperties_.find(name);
  return it == userProperties_.end() ? std::string() : it->second;
}

bool SimulatedAnalytics::ApplyPolicy(const PendingOp& op, double waited) {
  // The id test keeps an operation that a newer check has replaced from answering that newer
  // check.
  if (op.id != checkOp_ || waited < policy().analyticsSeconds) return false;
  return ResolveDependencies(DependencyStatusFromName(policy().dependencyStatus));
}

void SimulatedCrashReporter::SetUserId(const std::string& id) {
  userId_ = id;
  Record("SetUserId", {{"id", Journal::Mask(id)}});  // a device id: kept out of files
}

// ---- remote configuration ----------------------------------------------------------------

int64_t RemoteValue::LongValue() const {
  // A fraction is cut toward zero: 2.9 gives 2.
  if (value_.is_number()) return value_.get<int64_t>();
  if (value_.is_boolean()) return value_.get<bool>() ? 1 : 0;
  if (value_.is_string()) {
    const std::string& s = value_.get_ref<const std::string&>();
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // The number must reach the end of the text: "12" gives 12, while "12px" and empty text give
    // 0.
    return end && *end == '\0' && !s.empty() ? v : 0;
  }
  return 0;
}

double RemoteValue::DoubleValue() const {
  if (value_.is_number()) return value_.get<double>();
  if (value_.is_string()) {
    double v = 0;
    // Text that ParseDouble rejects gives 0, even if the call has written to v.
    return ParseDouble(value_.get_ref<const std::string&>(), v) ? v : 0.0;
  }
  return 0;
}

std::string RemoteValue::StringValue() const {
  if (value_.is_string()) return value_.get<std::string>();
  if (value_.is_boolean()) return value_.get<bool>() ? "true" : "false";
  if (value_.is_number_integer()) return std::to_string(value_.get<int64_t>());
  if (value_.is_number()) return value_.dump();
  return {};
}

bool RemoteValue::BooleanValue() const {
  if (value_.is_boolean()) return value_.get<bool>();
  if (value_.is_number()) return value_.get<double>() != 0;
  if (value_.is_string()) {
    std::string s = value_.get<std::string>();
    // Taking unsigned char matters: tolower is undefined for the negative values a plain char can
    // hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    // Case no longer counts here, so "ON" and "Yes" are true; other text, such as "2", is false.
    return s == "true" || s == "1" || s == "yes" || s == "on";
  }
  return false;
}

void SimulatedRemoteConfig::SetDefaults(const std::map<std::string, nlohmann::json>& defaults) {
  nlohmann::ordered_json args = nlohmann::ordered_json::object();
  for (auto& [k, v] : defaults) args[k] = v;
  Record("SetDefaults", {{"defaults", args}});
  // Replaces the whole set: a default from an earlier call that is absent here is gone.
  defaults_ = defaults;
}

void SimulatedRemoteConfig::Fetch(std::chrono::seconds cacheExpiration,
                                  std::function<void(TaskEnd)> done) {
  Record("Fetch", {{"cacheExpirationSeconds", cacheExpiration.count()}});
  if (fetchOp_) PendingOps::Remove(fetchOp_);
  fetchDone_ = std::move(done);
  // Only the status changes; the values of an earlier fetch stay in place while this one waits.
  info_.lastFetchStatus = FetchStatus::Pending;
  fetchOp_ = Wait("fetch");
}

// Common end of every fetch outcome. The id and callback are cleared before done runs, so done may
// call Fetch again; clearing them afterwards would wipe out the new request.
bool SimulatedRemoteConfig::Finish(TaskEnd end, nlohmann::ordered_json args) {
  if (!fetchOp_) {
    Log::Warning("remote_config: no fetch is waiting");
    return false;
  }
  PendingOps::Remove(fetchOp_);
  fetchOp_ = 0;
  Record("OnFetched", std::move(args));
  auto done = std::move(fetchDone_);
  fetchDone_ = nullptr;
  if (done) done(end);
  return true;
}

bool SimulatedRemoteConfig::ResolveFetchSucceeded(const nlohmann::json& values) {
  // With nothing waiting, Finish only warns and returns false. Leaving here keeps fetched_ and
  // info_ as they were.
  if (!fetchOp_) return Finish(TaskEnd::Completed, {});
  // The new values replace the old set and are not merged into it. Anything but a JSON object
  // leaves the set empty, still reported as a success.
  fetched_.clear();
  if (values.is_object())
    for (auto it = values.begin(); it != values.end(); ++it) fetched_[it.key()] = *it;
  info_.lastFetchStatus = FetchStatus::Success;
  info_.lastFetchFailureReason = FetchFailureReason::None;
  info_.fetchTime = Time::UtcNow();
  return Finish(TaskEnd::Completed, {{"result", "success"}, {"keys", fetched_.size()}});
}

bool SimulatedRemoteConfig::ResolveFetchThrottled(std::chrono::system_clock::time_point until) {
  if (!fetchOp_) return Finish(TaskEnd::Faulted, {});
  // fetched_ and fetchTime keep what the last successful fetch left, so a later Activate can still
  // use those values.
  info_.lastFetchStatus = FetchStatus::Failure;
  info_.lastFetchFailureReason = FetchFailureReason::Throttled;
  info_.throttledEndTime = until;
  return Finish(TaskEnd::Faulted, {{"result", "throttled"}, {"until", FormatIso8601Utc(until)}});
}

bool SimulatedRemoteConfig::ResolveFetchFailed(const std::string& message) {
  if (!fetchOp_) return Finish(TaskEnd::Faulted, {});
  info_.lastFetchStatus = FetchStatus::Failure;
  info_.lastFetchFailureReason = FetchFailureReason::Error;
  return Finish(TaskEnd::Faulted, {{"result", "failed"}, {"message", message}});
}

bool SimulatedRemoteConfig::ResolveFetchCancelled() {
  return Finish(TaskEnd::Cancelled, {{"result", "cancelled"}});
}

bool SimulatedRemoteConfig::Activate() {
  // Compared before the copy: activating twice after one fetch gives false the second time, as
  // does activating before any fetch.
  bool changed = active_ != fetched_;
  active_ = fetched_;
  Record("Activate", {{"changed", changed}});
  return changed;
}

RemoteValue SimulatedRemoteConfig::GetValue(const std::string& key) const {
  // Fetched values that are not yet activated are not seen here. A key missing from the active set
  // falls back to its default.
  if (auto it = active_.find(key); it != active_.end())
    return RemoteValue(it->second, RemoteValueSource::Remote);
  if (auto it = defaults_.find(key); it != defaults_.end())
    return RemoteValue(it->second, RemoteValueSource::Default);
  return RemoteValue();
}

bool SimulatedRemoteConfig::ApplyPolicy(const PendingOp& op, double waited) {
  if (op.id != fetchOp_ || waited < policy().fetchSeconds) return false;
  const std::string& result = policy().fetchResult;
  if (result == "throttled")
    return ResolveFetchThrottled(
        Time::UtcNow() + std::chrono::seconds(static_cast<int64_t>(policy().throttleSeconds)));
  // Any result name other than "throttled" and "failed" counts as a success.
  if (result == "failed") return ResolveFetchFailed("the fetch failed (policy)");
  return ResolveFetchSucceeded(policy().remoteValues);
}

}  // namespace engine::sdk
