#pragma once
// Asynchronous operations of the simulated services that have not completed yet. Nothing
// completes by itself: a test resolves an operation through its simulator (loaded, failed with a
// message, displayed, hidden, fetch succeeded ...), and in the running game the policy does it
// once the operation has waited its latency. Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::sdk {

class PolicyTarget;

struct PendingOp {
  int id = 0;
  std::string service;  // the journal service of its simulator
  std::string kind;     // "interstitial.load", "rewarded.show", "fetch", "consent.update" ...
  std::string unit;     // the ad unit, slot or key it concerns (empty when none)
  double since = 0;     // the engine clock's real seconds when it started waiting
  PolicyTarget* owner = nullptr;
};

class PendingOps {
 public:
  static int Add(PolicyTarget* owner, std::string_view service, std::string_view kind,
                 std::string_view unit = {});
  static void Remove(int id);
  // Removes every operation of this owner (a simulator going away).
  static void RemoveOwner(const PolicyTarget* owner);
  static const PendingOp* Find(int id);
  static std::vector<PendingOp> All();
  // "service/kind" of every pending operation, in the order they started.
  static std::vector<std::string> Names();
  static void Clear();
};

// A simulator whose pending operations the running game's policy resolves.
class PolicyTarget {
 public:
  virtual ~PolicyTarget() { PendingOps::RemoveOwner(this); }
  // Resolves `op` the way the policy says once it has waited long enough (`waited` seconds);
  // returns true when it resolved it.
  virtual bool ApplyPolicy(const PendingOp& op, double waited) = 0;
};

}  // namespace engine::sdk
