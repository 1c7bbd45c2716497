#include <algorithm>
#include <cmath>
#include <exception>
#include <queue>

#include "platform/core/component.h"
#include "platform/core/engine_internal.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/routine_scheduler.h"
#include "platform/core/time.h"

namespace engine {

namespace {

struct Slot {
  Routine::Handle handle;
  uint32_t generation = 1;
  Component* owner = nullptr;
  bool inUse = false;
  bool running = false;
  bool stopped = false;
  bool done = false;
  int64_t queuedFrame = 0;
  std::vector<uint32_t> waiters;
};

struct TimerEntry {
  double when;
  uint64_t seq;
  uint32_t id;
  uint32_t generation;
  bool operator>(const TimerEntry& o) const { return when != o.when ? when > o.when : seq > o.seq; }
};

struct Ticket {
  uint32_t id;
  uint32_t generation;
};

// Timers by due time: a wheel of slots kSlotSeconds wide spanning kSlots of them; timers due
// beyond it wait in a heap and join the wheel as it turns. Taking the due timers touches only
// the slots the clock passed (and the timers in them, none of the others), sorted by due time and
// then by the order they were set, so routines wake as a single queue would wake them. The slots
// keep their storage, so a wait allocates nothing once the wheel has warmed up.
class TimerWheel {
 public:
  void Add(const TimerEntry& e) {
    int64_t slot = std::max(SlotOf(e.when), cursor_);
    if (slot >= cursor_ + kSlots) {
      far_.push(e);
    } else {
      slots_[Index(slot)].push_back(e);
      ++held_;
    }
  }

  // Every timer due by `now`, earliest first, moved to `due`.
  void TakeDue(double now, std::vector<TimerEntry>& due) {
    due.clear();
    int64_t nowSlot = std::max(SlotOf(now), cursor_);
    const bool turned = nowSlot != cursor_;
    // A clock that jumped past the whole wheel: every timer is sorted in again from here.
    if (nowSlot - cursor_ >= kSlots && held_ > 0) Respread(nowSlot);
    // Slots cover disjoint spans of time, so each one sorted on its own keeps the whole list
    // in order. Slots before the current one empty whole; the current one keeps what is not
    // due yet.
    auto before = [](const TimerEntry& a, const TimerEntry& b) { return b > a; };
    // An empty wheel (every wait far off, or none) has no slot to look at.
    for (int64_t s = cursor_; held_ > 0 && s <= nowSlot; ++s) {
      std::vector<TimerEntry>& slot = slots_[Index(s)];
      if (slot.empty()) continue;
      size_t first = due.size(), kept = 0;
      for (const TimerEntry& e : slot)
        if (e.when <= now)
          due.push_back(e);
        else
          slot[kept++] = e;
      held_ -= slot.size() - kept;
      slot.resize(kept);
      std::sort(due.begin() + static_cast<std::ptrdiff_t>(first), due.end(), before);
    }
    if (!turned) return;
    cursor_ = nowSlot;
    // Far timers the turned wheel now reaches join it.
    bool late = false;
    while (!far_.empty() && SlotOf(far_.top().when) < cursor_ + kSlots) {
      TimerEntry e = far_.top();
      far_.pop();
      if (e.when <= now) {
        due.push_back(e);
        late = true;
      } else {
        Add(e);
      }
    }
    if (late) std::sort(due.begin(), due.end(), before);
  }

  void Clear() {
    for (auto& slot : slots_) slot.clear();
    far_ = {};
    cursor_ = 0;
    held_ = 0;
  }

 private:
  // Fine slots keep each one's sort short; a frame of 1/60 s passes about 17 of them.
  static constexpr double kSlotsPerSecond = 1024;
  static constexpr int64_t kSlots = 4096;  // 4 s ahead

  // A due time that is not a number never comes: it sorts past every slot.
  static int64_t SlotOf(double t) {
    if (std::isnan(t)) return int64_t{1} << 60;
    return static_cast<int64_t>(std::floor(std::clamp(t, -1e15, 1e15) * kSlotsPerSecond));
  }
  static size_t Index(int64_t slot) { return static_cast<size_t>(slot & (kSlots - 1)); }

  // Puts every timer back by the wheel that starts at `cursor` (those due land in its slot).
  void Respread(int64_t cursor) {
    std::vector<TimerEntry> all;
    for (auto& slot : slots_) {
      all.insert(all.end(), slot.begin(), slot.end());
      slot.clear();
    }
    held_ = 0;
    cursor_ = cursor;
    for (const TimerEntry& e : all) Add(e);
  }

  std::vector<std::vector<TimerEntry>> slots_ = std::vector<std::vector<TimerEntry>>(kSlots);
  std::priority_queue<TimerEntry, std::vector<TimerEntry>, std::greater<>> far_;
  int64_t cursor_ = 0;  // the current slot: every earlier one is empty
  size_t held_ = 0;     // timers in the slots (not in far_)
};

struct SchedulerState {
  std::vector<Slot> slots{1};  // slot 0 is never used: id 0 means none
  std::vector<uint32_t> freeIds;
  std::vector<Ticket> nextFrame, fixed, endOfFrame, conditions;
  TimerWheel scaled, real;
  std::vector<TimerEntry> due;      // the timers one step wakes
  std::vector<Ticket> ready, kept;  // scratch of the ticket lists
  std::vector<uint32_t> current;    // stack of running routines
  std::vector<uint32_t> toReap;
  uint64_t seq = 0;
  int depth = 0;
  size_t live = 0;
};

SchedulerState& S() {
  static SchedulerState state;
  return state;
}

bool Valid(const Ticket& t) {
  auto& slots = S().slots;
  return t.id < slots.size() && slots[t.id].inUse && slots[t.id].generation == t.generation &&
         !slots[t.id].stopped && !slots[t.id].done;
}

}  // namespace

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Exception(std::string("Routine failed: ") + e.what());
  } catch (...) {
    Log::Exception("Routine failed with an unknown exception");
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

using Awaiter = Routine::promise_type::Awaiter;

Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
  wait = {};
  wait.kind = WaitKind::Seconds;
  wait.until = Time::timeAsDouble() + w.seconds;
  return {false};
}
Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  wait = {};
  wait.kind = WaitKind::RealSeconds;
  wait.until = Time::realtimeSinceStartupAsDouble() + w.seconds;
  return {false};
}
Awaiter Routine::promise_type::await_transform(NextFrame) {
  wait = {};
  wait.kind = WaitKind::NextFrame;
  return {false};
}
Awaiter Routine::promise_type::await_transform(WaitForFixedUpdate) {
  wait = {};
  wait.kind = WaitKind::FixedUpdate;
  return {false};
}
Awaiter Routine::promise_type::await_transform(WaitForEndOfFrame) {
  wait = {};
  wait.kind = WaitKind::EndOfFrame;
  return {false};
}
Awaiter Routine::promise_type::await_transform(WaitUntil w) {
  wait = {};
  wait.kind = WaitKind::Condition;
  wait.condition = std::move(w.predicate);
  return {false};
}
Awaiter Routine::promise_type::await_transform(WaitWhile w) {
  wait = {};
  wait.kind = WaitKind::Condition;
  wait.condition = std::move(w.predicate);
  wait.invert = true;
  return {false};
}
Awaiter Routine::promise_type::await_transform(Routine child) {
  wait = {};
  Component* owner = RoutineScheduler::OwnerOf(id);
  RoutineHandle h = owner ? RoutineScheduler::Start(owner, child.Release()) : RoutineHandle{};
  if (!h.IsRunning()) return {true};
  wait.kind = WaitKind::Routine;
  wait.routine = h;
  return {false};
}
Awaiter Routine::promise_type::await_transform(RoutineHandle other) {
  wait = {};
  if (!other.IsRunning() || other.id == id) return {true};
  wait.kind = WaitKind::Routine;
  wait.routine = other;
  return {false};
}

bool RoutineHandle::IsRunning() const { return id != 0 && Valid(Ticket{id, generation}); }

RoutineHandle RoutineScheduler::Start(Component* owner, Routine::Handle handle) {
  if (!handle) return {};
  auto& s = S();
  uint32_t id;
  if (!s.freeIds.empty()) {
    id = s.freeIds.back();
    s.freeIds.pop_back();
  } else {
    id = static_cast<uint32_t>(s.slots.size());
    s.slots.emplace_back();
  }
  Slot& slot = s.slots[id];
  slot.handle = handle;
  slot.owner = owner;
  slot.inUse = true;
  slot.running = false;
  slot.stopped = false;
  slot.done = false;
  slot.waiters.clear();
  handle.promise().id = id;
  ++s.live;
  RoutineHandle result{id, slot.generation};
  CoreAccess::RoutinesOf(owner).push_back(id);
  Resume(id);
  return result;
}

Component* RoutineScheduler::OwnerOf(uint32_t id) {
  auto& slots = S().slots;
  return id < slots.size() && slots[id].inUse ? slots[id].owner : nullptr;
}

void RoutineScheduler::Resume(uint32_t id) {
  auto& s = S();
  {
    Slot& slot = s.slots[id];
    if (!slot.inUse || slot.stopped || slot.done || slot.running) return;
    slot.running = true;
  }
  Routine::Handle h = s.slots[id].handle;
  s.current.push_back(id);
  ++s.depth;
  h.resume();
  --s.depth;
  s.current.pop_back();
  Slot& slot = s.slots[id];  // the vector may have grown
  slot.running = false;
  if (h.done()) {
    Finish(id);
  } else if (slot.stopped) {
    s.toReap.push_back(id);
  } else {
    Enqueue(id);
  }
  if (s.depth == 0) Reap();
}

void RoutineScheduler::Enqueue(uint32_t id) {
  auto& s = S();
  Slot& slot = s.slots[id];
  Routine::Wait& w = slot.handle.promise().wait;
  Ticket t{id, slot.generation};
  slot.queuedFrame = Time::frameCount();
  switch (w.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame:
      s.nextFrame.push_back(t);
      break;
    case WaitKind::Seconds:
      s.scaled.Add({w.until, s.seq++, id, slot.generation});
      break;
    case WaitKind::RealSeconds:
      s.real.Add({w.until, s.seq++, id, slot.generation});
      break;
    case WaitKind::FixedUpdate:
      s.fixed.push_back(t);
      break;
    case WaitKind::EndOfFrame:
      s.endOfFrame.push_back(t);
      break;
    case WaitKind::Condition:
      s.conditions.push_back(t);
      break;
    case WaitKind::Routine: {
      RoutineHandle other = w.routine;
      if (other.IsRunning())
        s.slots[other.id].waiters.push_back(id);
      else
        s.nextFrame.push_back(t);
      break;
    }
  }
}

void RoutineScheduler::Finish(uint32_t id) {
  auto& s = S();
  Slot& slot = s.slots[id];
  slot.done = true;
  std::vector<uint32_t> waiters;
  waiters.swap(slot.waiters);
  s.toReap.push_back(id);
  for (uint32_t w : waiters) Resume(w);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!handle.IsRunning()) return;
  auto& s = S();
  Slot& slot = s.slots[handle.id];
  slot.stopped = true;
  std::vector<uint32_t> waiters;
  waiters.swap(slot.waiters);
  if (!slot.running) s.toReap.push_back(handle.id);
  // A routine waiting on a stopped one carries on, as if it had ended.
  for (uint32_t w : waiters) Resume(w);
  if (s.depth == 0) Reap();
}

void RoutineScheduler::StopAll(Component* owner) {
  auto ids = CoreAccess::RoutinesOf(owner);
  CoreAccess::RoutinesOf(owner).clear();
  auto& s = S();
  // Mark them all first, so a waiter of the same owner is not resumed by its child's stop.
  std::vector<uint32_t> waiters;
  for (uint32_t id : ids) {
    if (id >= s.slots.size()) continue;
    Slot& slot = s.slots[id];
    if (!slot.inUse || slot.owner != owner || slot.stopped || slot.done) continue;
    slot.stopped = true;
    waiters.insert(waiters.end(), slot.waiters.begin(), slot.waiters.end());
    slot.waiters.clear();
    if (!slot.running) s.toReap.push_back(id);
  }
  for (uint32_t w : waiters) Resume(w);
  if (s.depth == 0) Reap();
}

void RoutineScheduler::Reap() {
  auto& s = S();
  while (!s.toReap.empty()) {
    auto ids = std::move(s.toReap);
    s.toReap.clear();
    for (uint32_t id : ids) {
      Slot& slot = s.slots[id];
      if (!slot.inUse || slot.running) continue;
      Routine::Handle h = slot.handle;
      Component* owner = slot.owner;
      slot.handle = nullptr;
      slot.inUse = false;
      slot.owner = nullptr;
      ++slot.generation;
      --s.live;
      s.freeIds.push_back(id);
      if (owner && owner->IsAlive()) std::erase(CoreAccess::RoutinesOf(owner), id);
      // Destroying the frame may run destructors of its locals; do it last.
      if (h) h.destroy();
    }
  }
}

namespace {

// The lists are swapped with scratch vectors that keep their storage between frames; a list
// is never walked inside its own walk (the steps that walk them do not nest).
void ResumeTickets(std::vector<Ticket>& list, bool requireOlderFrame) {
  auto& s = S();
  std::vector<Ticket> ready;
  ready.swap(s.ready);
  ready.swap(list);  // list now holds the old scratch storage, emptied
  list.clear();
  std::vector<Ticket> keep;
  keep.swap(s.kept);
  keep.clear();
  int64_t frame = Time::frameCount();
  for (const Ticket& t : ready) {
    if (!Valid(t)) continue;
    if (requireOlderFrame && S().slots[t.id].queuedFrame >= frame) {
      keep.push_back(t);
      continue;
    }
    RoutineScheduler::Resume(t.id);
  }
  list.insert(list.end(), keep.begin(), keep.end());
  ready.clear();
  keep.clear();
  s.ready.swap(ready);
  s.kept.swap(keep);
}

void ResumeDueTimers(TimerWheel& wheel, double now, int64_t frame) {
  auto& s = S();
  std::vector<TimerEntry> due;
  due.swap(s.due);
  wheel.TakeDue(now, due);
  for (const TimerEntry& e : due) {
    if (!Valid(Ticket{e.id, e.generation})) continue;
    // Set this frame (a zero wait): it still yields the frame.
    if (S().slots[e.id].queuedFrame >= frame) {
      wheel.Add(e);
      continue;
    }
    RoutineScheduler::Resume(e.id);
  }
  due.clear();
  s.due.swap(due);
}

}  // namespace

void RoutineScheduler::StepFrame() {
  auto& s = S();
  int64_t frame = Time::frameCount();
  ResumeTickets(s.nextFrame, true);
  // Timers: only those queued in an earlier frame are due, so a zero wait still yields a frame.
  ResumeDueTimers(s.scaled, Time::timeAsDouble(), frame);
  ResumeDueTimers(s.real, Time::realtimeSinceStartupAsDouble(), frame);

  std::vector<Ticket> conditions;
  conditions.swap(s.conditions);
  std::vector<Ticket> keep;
  for (const Ticket& t : conditions) {
    if (!Valid(t)) continue;
    Slot& slot = s.slots[t.id];
    if (slot.queuedFrame >= frame) {
      keep.push_back(t);
      continue;
    }
    Routine::Wait& w = slot.handle.promise().wait;
    bool value = w.condition ? w.condition() : true;
    if (w.invert) value = !value;
    if (value)
      Resume(t.id);
    else if (Valid(t))
      keep.push_back(t);
  }
  s.conditions.insert(s.conditions.end(), keep.begin(), keep.end());
  Reap();
}

void RoutineScheduler::StepFixed() {
  ResumeTickets(S().fixed, false);
  Reap();
}

void RoutineScheduler::StepEndOfFrame() {
  ResumeTickets(S().endOfFrame, false);
  Reap();
}

size_t RoutineScheduler::LiveCount() { return S().live; }

void RoutineScheduler::Reset() {
  auto& s = S();
  for (size_t id = 1; id < s.slots.size(); ++id) {
    Slot& slot = s.slots[id];
    if (slot.inUse && slot.handle) slot.handle.destroy();
  }
  s = SchedulerState{};
}

}  // namespace engine
