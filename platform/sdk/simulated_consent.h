#pragma once
// The consent service simulated, journalled under "consent". The update and the form wait until
// resolved; the policy answers with "required" and "granted" from the settings.
#include "platform/sdk/consent.h"
#include "platform/sdk/simulator.h"

namespace engine::sdk {

class SimulatedConsent : public IConsent, public Simulator {
 public:
  SimulatedConsent() : Simulator("consent") {}

  void UpdateConsentInfo(const ConsentRequestParameters& parameters, Done done) override;
  void ShowFormIfRequired(Done done) override;
  ConsentStatus status() const override { return status_; }
  bool AdsAllowed() const override;

  bool ResolveUpdate(bool formRequired);
  bool FailUpdate(const std::string& message, int code = 1);
  // The player's answer on the form.
  bool ResolveForm(bool granted);
  bool FailForm(const std::string& message, int code = 1);

  bool ApplyPolicy(const PendingOp& op, double waited) override;

 private:
  bool Finish(int& op, Done& done, const std::optional<ConsentError>& error, const char* call);

  ConsentStatus status_ = ConsentStatus::Unknown;
  bool granted_ = false;
  int updateOp_ = 0;
  int formOp_ = 0;
  Done updateDone_;
  Done formDone_;
};

}  // namespace engine::sdk
