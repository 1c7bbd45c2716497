#pragma once
// What every simulated service shares: its journal service name, its pending operations, the
// policy of the running game, and repeatable chance draws.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/sdk/journal.h"
#include "platform/sdk/pending.h"
#include "platform/sdk/sdk_settings.h"

namespace engine::sdk {

class Simulator : public PolicyTarget {
 public:
  const std::string& service() const { return service_; }

 protected:
  explicit Simulator(std::string service) : service_(std::move(service)) {}

  void Record(std::string_view call,
              nlohmann::ordered_json args = nlohmann::ordered_json::object()) const {
    Journal::Write(service_, call, std::move(args));
  }
  int Wait(std::string_view kind, std::string_view unit = {}) {
    return PendingOps::Add(this, service_, kind, unit);
  }
  static const SdkPolicy& policy();
  static const SdkSettings& settings();
  // True with this chance (0 to 1), from the policy's seeded generator.
  static bool Draw(double chance);

 private:
  std::string service_;
};

}  // namespace engine::sdk
