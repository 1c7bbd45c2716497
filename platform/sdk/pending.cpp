/*
 * Keeps the waiting operations in one unlocked list, in the order they were added. Add stamps the
 * start time and hands out the id by which an operation is later found or removed.
 */
#include "platform/sdk/pending.h"

#include <algorithm>

#include "platform/core/time.h"

namespace engine::sdk {
namespace {

struct State {
  std::vector<PendingOp> ops;
  int nextId = 1;
};
// Never destroyed: simulators leave it from their destructors, also at process exit.
State& S() {
  static State* s = new State;
  return *s;
}

}  // namespace

int PendingOps::Add(PolicyTarget* owner, std::string_view service, std::string_view kind,
                    std::string_view unit) {
  PendingOp op;
  // Ids start at 1 and are not reused, even after Clear, so a stale id finds nothing.
  op.id = S().nextId++;
  op.service = service;
  op.kind = kind;
  op.unit = unit;
  op.since = Time::clock().RealSeconds();
  op.owner = owner;
  S().ops.push_back(op);
  return op.id;
}

void PendingOps::Remove(int id) {
  std::erase_if(S().ops, [id](const PendingOp& op) { return op.id == id; });
}

void PendingOps::RemoveOwner(const PolicyTarget* owner) {
  std::erase_if(S().ops, [owner](const PendingOp& op) { return op.owner == owner; });
}

// The pointer goes into the list itself, so use it before the next Add or removal.
const PendingOp* PendingOps::Find(int id) {
  for (auto& op : S().ops)
    if (op.id == id) return &op;
  return nullptr;
}

std::vector<PendingOp> PendingOps::All() { return S().ops; }

std::vector<std::string> PendingOps::Names() {
  std::vector<std::string> out;
  for (auto& op : S().ops) out.push_back(op.service + "/" + op.kind);
  return out;
}

void PendingOps::Clear() { S().ops.clear(); }

}  // namespace engine::sdk
