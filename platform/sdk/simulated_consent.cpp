/*
 * Simulates the consent flow as a small state machine around status_ and granted_.
 * UpdateConsentInfo and ShowFormIfRequired each hold one callback and one pending operation; the
 * Resolve methods set the status first and then let Finish journal it and call back, while the
 * Fail methods pass an error and leave the status alone. AdsAllowed reads the result.
 */
#include "platform/sdk/simulated_consent.h"

#include "platform/core/log.h"

namespace engine::sdk {
namespace {

const char* StatusName(ConsentStatus s) {
  switch (s) {
    case ConsentStatus::Unknown:
      return "unknown";
    case ConsentStatus::NotRequired:
      return "not_required";
    case ConsentStatus::Required:
      return "required";
    case ConsentStatus::Obtained:
      return "obtained";
  }
  return "unknown";
}

}  // namespace

void SimulatedConsent::UpdateConsentInfo(const ConsentRequestParameters& parameters, Done done) {
  Record("UpdateConsentInfo", {{"underAgeOfConsent", parameters.underAgeOfConsent}});
  if (updateOp_) PendingOps::Remove(updateOp_);
  updateDone_ = std::move(done);
  updateOp_ = Wait("update");
}

void SimulatedConsent::ShowFormIfRequired(Done done) {
  Record("ShowFormIfRequired", {{"status", StatusName(status_)}});
  // Unknown also ends here, so asking before any update has been answered calls done without a
  // form and without an error, inside this call.
  if (status_ != ConsentStatus::Required) {
    // No form to show: the answer comes at once.
    Record("OnFormDone", {{"shown", false}});
    if (done) done(std::nullopt);
    return;
  }
  if (formOp_) PendingOps::Remove(formOp_);
  formDone_ = std::move(done);
  formOp_ = Wait("form");
}

bool SimulatedConsent::AdsAllowed() const {
  // Obtained means only that the form was answered; a refusal has the same status but granted_
  // false.
  return status_ == ConsentStatus::NotRequired || (status_ == ConsentStatus::Obtained && granted_);
}

// Takes the id and callback by reference so that one routine clears either pair. Both are cleared
// before the callback, which may start the same step again.
bool SimulatedConsent::Finish(int& op, Done& done, const std::optional<ConsentError>& error,
                              const char* call) {
  if (!op) {
    Log::Warning(std::string("consent: ") + call + " with nothing waiting");
    return false;
  }
  PendingOps::Remove(op);
  op = 0;
  nlohmann::ordered_json args{{"status", StatusName(status_)}};
  if (error) args["error"] = error->message;
  Record(call, args);
  auto callback = std::move(done);
  done = nullptr;
  if (callback) callback(error);
  return true;
}

bool SimulatedConsent::ResolveUpdate(bool formRequired) {
  if (!updateOp_) return Finish(updateOp_, updateDone_, std::nullopt, "OnUpdated");
  // An answer already given outlasts later updates; otherwise a second update would set Required
  // and ask the player again.
  if (status_ != ConsentStatus::Obtained)
    status_ = formRequired ? ConsentStatus::Required : ConsentStatus::NotRequired;
  return Finish(updateOp_, updateDone_, std::nullopt, "OnUpdated");
}

bool SimulatedConsent::FailUpdate(const std::string& message, int code) {
  return Finish(updateOp_, updateDone_, ConsentError{code, message}, "OnUpdated");
}

bool SimulatedConsent::ResolveForm(bool granted) {
  // Guarded so that an answer with no form waiting changes nothing; Finish then warns and returns
  // false.
  if (formOp_) {
    status_ = ConsentStatus::Obtained;
    granted_ = granted;
  }
  return Finish(formOp_, formDone_, std::nullopt, "OnFormDone");
}

bool SimulatedConsent::FailForm(const std::string& message, int code) {
  // With the status still Required, adverts stay disallowed and the form can be requested again.
  return Finish(formOp_, formDone_, ConsentError{code, message}, "OnFormDone");
}

bool SimulatedConsent::ApplyPolicy(const PendingOp& op, double waited) {
  if (waited < policy().consentSeconds) return false;
  if (op.id == updateOp_) return ResolveUpdate(policy().consentRequired);
  if (op.id == formOp_) return ResolveForm(policy().consentGranted);
  return false;
}

}  // namespace engine::sdk
