/*
 * Plays the pooled tweens. OnTweens walks active_ and hands listed slots to StepListed, which
 * takes one of two float shortcuts or calls Advance; Advance turns the time step into a loop count
 * and a position for Render or MoveSequence. A sequence drives its children through GotoChild,
 * which leads back into the same two methods. Callbacks may kill, move or create tweens in the
 * middle of all this, so a move bumps the record's serial, and code that called out stops if the
 * serial or the alive flag has changed. Killing marks the record at once, Flush releases what it
 * captured, and its slot returns to free_ only while busy_ is zero.
 */
#include "platform/tween/tween_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion_math.h"

namespace engine {

using namespace tween_detail;

namespace {

// Frame times are float sums; a duration that is a whole number of frames should end on that
// frame rather than one later.
constexpr float kEndEpsilon = 1e-5f;
// Bounds the OnStepComplete calls of one Render. A 1 s step over 0.01 s loops passes about 100
// loops: completedLoops counts them all, but the callback runs 64 times.
constexpr int kMaxLoopCallbacks = 64;
// The loops that use this increment before comparing, so at most 999 whole loops are replayed in
// one move. Loops beyond that are skipped with their callbacks, and the final position is still
// applied.
constexpr int kMaxSequenceLoopsPerMove = 1000;
// Marks a sequence element that is a callback rather than a tween.
constexpr uint32_t kNoSlot = ~0u;

// The constructor takes w first, while the float arrays hold x, y, z, w; these two helpers are
// where the order changes.
Quaternion ToQuat(const float* v) { return Quaternion(v[3], v[0], v[1], v[2]); }
void FromQuat(const Quaternion& q, float* v) { v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w; }
Vector3 ToVec3(const float* v) { return Vector3(v[0], v[1], v[2]); }
void FromVec3(const Vector3& a, float* v) { v[0] = a.x, v[1] = a.y, v[2] = a.z; }

// These values are combined by multiplication and slerp, so the per-component arithmetic used for
// other kinds must not touch them.
bool IsQuaternionValue(const Hot& h, const Ext& x) {
  return h.kind == Kind::Quaternion ||
         (h.kind == Kind::Transform &&
          (x.channel == Channel::Rotation || x.channel == Channel::LocalRotation));
}
bool IsEulerValue(const Hot& h, const Ext& x) {
  return h.kind == Kind::Transform &&
         (x.channel == Channel::Euler || x.channel == Channel::LocalEuler);
}
// Bits 0, 1 and 2 of the mask stand for x, y and z, so a mask of 5 moves x and z. Kinds other than
// Transform have no mask and use every component.
bool AxisOn(const Hot& h, const Ext& x, int i) {
  return h.kind != Kind::Transform || ((x.axisMask >> i) & 1);
}

// Rotation channels fill four floats and the others three, so out needs room for four.
void ReadTransform(const Transform* t, Channel ch, float* out) {
  switch (ch) {
    case Channel::Position:
      FromVec3(t->position(), out);
      break;
    case Channel::LocalPosition:
      FromVec3(t->localPosition(), out);
      break;
    case Channel::Euler:
      FromVec3(t->eulerAngles(), out);
      break;
    case Channel::LocalEuler:
      FromVec3(t->localEulerAngles(), out);
      break;
    case Channel::Rotation:
      FromQuat(t->rotation(), out);
      break;
    case Channel::LocalRotation:
      FromQuat(t->localRotation(), out);
      break;
    case Channel::LocalScale:
      FromVec3(t->localScale(), out);
      break;
  }
}

// The mask counts only for positions and scale. Euler channels write all three angles; an axis
// left out of the tween is held at its starting angle, because PrepareEnd and ApplyFrom make its
// start and end equal.
void WriteTransform(Transform* t, Channel ch, uint8_t mask, const float* v) {
  // Single-axis tweens leave the other axes to whoever else moves them.
  auto merged = [&](Vector3 current) {
    if (mask & 1) current.x = v[0];
    if (mask & 2) current.y = v[1];
    if (mask & 4) current.z = v[2];
    return current;
  };
  switch (ch) {
    case Channel::Position:
      t->SetPosition(mask == 7 ? ToVec3(v) : merged(t->position()));
      break;
    case Channel::LocalPosition:
      t->SetLocalPosition(mask == 7 ? ToVec3(v) : merged(t->localPosition()));
      break;
    case Channel::Euler:
      t->SetEulerAngles(ToVec3(v));
      break;
    case Channel::LocalEuler:
      t->SetLocalEulerAngles(ToVec3(v));
      break;
    case Channel::Rotation:
      // Products and interpolation let a quaternion drift from unit length, and a rotation needs
      // unit length.
      t->SetRotation(Quat::Normalize(ToQuat(v)));
      break;
    case Channel::LocalRotation:
      t->SetLocalRotation(Quat::Normalize(ToQuat(v)));
      break;
    case Channel::LocalScale:
      t->SetLocalScale(mask == 7 ? ToVec3(v) : merged(t->localScale()));
      break;
  }
}

}  // namespace

// ---- registry -------------------------------------------------------------------------------

void TweenSystem::Register() {
  Engine::AddSystem(this);
  registered_ = true;
  quick_ = this;
}

void TweenSystem::OnShutdown() {
  Clear();
  registered_ = false;  // the engine forgets its systems; the next use registers again
}

// Compact rewrites active_, so it runs only when no step or callback is in progress, and only once
// 256 slots have gathered, which spreads the cost of its walk over many kills.
void TweenSystem::Refill() {
  if (busy_ == 0 && unlinked_.size() >= 256) Compact();
  if (!free_.empty()) return;
  const auto base = static_cast<uint32_t>(blocks_.size()) * kBlockSize;
  // Blocks are allocated one by one and blocks_ holds just pointers to them, so a Hot reference
  // held across a callback stays valid when that callback creates tweens and the vector grows.
  blocks_.push_back(std::make_unique<Block>());
  // Pushed highest first, which leaves the block's lowest slot at the back of free_.
  for (uint32_t i = kBlockSize; i-- > 0;) free_.push_back(base + i);
}

// Relies on the flags left by the slot's previous tween to tell which parts are dirty, so it has
// to run before those flags are overwritten.
void TweenSystem::ResetParts(uint32_t slot) {
  Block& b = *blocks_[slot >> kBlockShift];
  const uint32_t i = slot & kBlockMask;
  if (b.records[i].hot.flags & kColdTouched) b.cold[i].Reset();
  if (b.records[i].hot.flags & kExtTouched) b.records[i].ext = Ext{};
}

// A default handle fails the range test. A stale one fails on the generation: if slot 5 is killed
// at generation 3, the record moves on to 4, and the old handle stays inactive even after the slot
// is reused.
Hot* TweenSystem::Find(const TweenHandle& handle) {
  if (handle.slot_ >= blocks_.size() * kBlockSize) return nullptr;
  Hot& h = HotAt(handle.slot_);
  if (h.generation != handle.generation_ || !(h.flags & kAlive)) return nullptr;
  return &h;
}

// A callback replaced while something is running may be the very one being executed, so it is
// parked until Flush. When idle, the pointer stays in f for the caller to overwrite.
void TweenSystem::Retire(CallbackPtr& f) {
  if (f && busy_ > 0) retired_.push_back(std::move(f));
}

void TweenSystem::KillSlot(uint32_t slot, bool fireOnKill) {
  Busy busy(*this);
  Hot& h = HotAt(slot);
  // Makes a second kill harmless, for example Kill after Complete has already auto-killed the
  // tween, or a kill from within its own OnKill.
  if (!(h.flags & kAlive)) return;
  // The record is dead before any callback runs, so an OnKill that uses the handle finds it
  // inactive and cannot recurse.
  h.flags &= ~(kAlive | kPlaying);
  ++h.generation;
  // A nested tween was already taken off the count when it joined its sequence; counting it again
  // here would upset the check in OnTweens.
  if (!(h.flags & kNested)) {
    --activeCount_;
    ++unlisted_;
  }
  // Children die first, so their OnKill callbacks run before the sequence's own.
  if (h.kind == Kind::Sequence)
    for (const Element& e : ColdAt(slot).elements)
      if (e.slot != kNoSlot) KillSlot(e.slot, fireOnKill);
  if (fireOnKill && (h.flags & kCallbacks))
    if (const CallbackPtr& onKill = ColdAt(slot).onKill) (*onKill)();
  // A record whose cold part was never reached holds nothing to release later.
  if (h.flags & kColdTouched)
    dead_.push_back(slot);
  else
    unlinked_.push_back(slot);
}

// Repeats until both lists are empty, since a destructor run in one pass can kill further tweens
// or retire further callbacks.
void TweenSystem::Flush() {
  ++busy_;  // destructors of captured state may call back in
  while (!dead_.empty() || !retired_.empty()) {
    // Swapped with scratch lists that keep their storage from flush to flush.
    std::vector<uint32_t> dead;
    // After the two swaps dead holds the killed slots and dead_ is an empty list with the scratch
    // storage, so kills made during the walk are added to dead_ and not to the vector being
    // iterated.
    dead.swap(deadScratch_);
    dead.swap(dead_);
    // Moved to a local, so the parked callbacks are destroyed at the end of this pass, while busy_
    // is still raised.
    std::vector<CallbackPtr> retired = std::move(retired_);
    retired_.clear();
    for (uint32_t slot : dead) {
      Hot& h = HotAt(slot);
      if (h.flags & kColdTouched) {
        blocks_[slot >> kBlockShift]->cold[slot & kBlockMask].Reset();
        // With the flag gone, ResetParts will not clear the cold part a second time.
        h.flags &= ~kColdTouched;
      }
      h.life = nullptr;
      // The slot is passed on only after its captured state is destroyed, so a tween created by
      // one of those destructors cannot land in a half-cleared record.
      unlinked_.push_back(slot);
    }
    dead.clear();
    // Keeps the larger of the two buffers as scratch for the next pass.
    if (deadScratch_.capacity() < dead.capacity()) deadScratch_.swap(dead);
  }
  --busy_;
}

// Members are tested before they are cleared, so a mostly unused record costs few writes. Strings
// and vectors are swapped with empty ones because clear() would keep their storage allocated in
// the pool.
void tween_detail::Cold::Reset() {
  for (CallbackPtr* f : {&onStart, &onUpdate, &onStepComplete, &onComplete, &onKill})
    if (*f) f->reset();
  if (getFloat) getFloat = nullptr;
  if (setFloat) setFloat = nullptr;
  if (getVector) getVector = nullptr;
  if (setVector) setVector = nullptr;
  if (curve) curve.reset();
  if (easeFunction) easeFunction = nullptr;
  idKind = IdKind::None;
  intId = 0;
  if (!stringId.empty()) std::string().swap(stringId);
  pointerId = nullptr;
  if (lifeHold) lifeHold.reset();
  if (!elements.empty()) std::vector<Element>().swap(elements);
  lastInsert = 0;
  if (!shakePoints.empty()) std::vector<Vector3>().swap(shakePoints);
  // Back to the defaults, or the next punch or shake in this slot would inherit the previous one's
  // settings.
  vibrato = 10;
  elasticity = 1;
  randomness = 90;
  fadeOut = true;
}

// The order matters: dead and nested slots leave active_ before the unlinked ones become free. A
// slot reused while its old entry was still listed would be in active_ twice, and its new tween
// would be stepped twice per frame.
void TweenSystem::Compact() {
  size_t out = 0;
  for (uint32_t slot : active_) {
    const Hot& h = HotAt(slot);
    if ((h.flags & (kAlive | kNested)) == kAlive) active_[out++] = slot;
  }
  active_.resize(out);
  free_.insert(free_.end(), unlinked_.begin(), unlinked_.end());
  unlinked_.clear();
}

// Walks every record of the pool instead of active_, so nested tweens are found too, and kills
// without running OnKill. It also puts the default ease and time-scale settings back.
void TweenSystem::Clear() {
  {
    Busy busy(*this);
    const auto capacity = static_cast<uint32_t>(blocks_.size()) * kBlockSize;
    for (uint32_t slot = 0; slot < capacity; ++slot)
      if (HotAt(slot).flags & kAlive) KillSlot(slot, false);
  }
  // Called from a callback, this must leave active_ alone, because a step further up may be
  // walking it.
  if (busy_ == 0) Compact();
  activeCount_ = 0;
  defaultIgnoreTimeScale = false;
  defaultEase = Ease::OutQuad;
  // A fixed seed makes the shakes after a Clear draw the same random series each time.
  rng_ = Rng(20240611);
}

// ---- stepping -------------------------------------------------------------------------------

void TweenSystem::OnTweens(float dt, float unscaledDt) {
  if (active_.empty()) return;
  // The outermost step lists its survivors as it goes, so the list needs no second pass over the
  // records afterwards, unless a callback killed or nested some other tween meanwhile: it may be
  // one the step had already listed.
  const bool listing = busy_ == 0;
  const uint64_t unlistedBefore = unlisted_;
  const size_t n = active_.size();
  size_t firstDropped = n;
  size_t offAtVisit = 0;
  {
    Busy busy(*this);
    // Tweens created by callbacks during this pass join at the end and wait for the next one.
    size_t i = 0;
    // Until the first tween drops out, the survivors already sit in their final places, so a frame
    // in which nothing ends copies no slots.
    for (; i < n; ++i) {
      const uint32_t slot = active_[i];
      if (!Listed(slot)) {
        ++offAtVisit;
        break;
      }
      if (!StepListed(slot, dt, unscaledDt)) break;
    }
    firstDropped = i;
    if (listing) kept_.clear();  // a step run by a callback during a step lists nothing
    // Continues past the dropped entry; from here on survivors are collected in kept_.
    for (++i; i < n; ++i) {
      const uint32_t slot = active_[i];
      if (!Listed(slot)) {
        ++offAtVisit;
        continue;
      }
      if (StepListed(slot, dt, unscaledDt) && listing) kept_.push_back(slot);
    }
  }
  if (!listing) return;
  const size_t keptCount = std::min(firstDropped, n) + kept_.size();
  // The right side is the number of tweens that left the list in their own step. With n = 5, a
  // tween that ends and kills a later one leaves 3 kept and 1 off at its visit, so 5 - 1 - 3 = 1
  // is expected, but unlisted_ rose by 2. The collected list cannot be relied on then, and Compact
  // filters the records instead.
  if (unlisted_ - unlistedBefore != n - offAtVisit - keptCount) {
    if (!unlinked_.empty()) Compact();
    return;
  }
  // Nothing listed was unlisted behind the step's back: the survivors, then the tweens created
  // during the step, are the whole list, and every released record is off it.
  if (firstDropped < n) {
    // Tweens created during the step sit from index n on and must be copied before the resize cuts
    // them off. With A B C D listed, B ending and E created, kept_ becomes C D E and the list A C
    // D E.
    kept_.insert(kept_.end(), active_.begin() + static_cast<std::ptrdiff_t>(n), active_.end());
    active_.resize(firstDropped);
    active_.insert(active_.end(), kept_.begin(), kept_.end());
    kept_.clear();
  }
  free_.insert(free_.end(), unlinked_.begin(), unlinked_.end());
  unlinked_.clear();
}

// Nested tweens do not count as listed, since their sequence moves them; stepping them here as
// well would advance them twice.
inline bool TweenSystem::Listed(uint32_t slot) const {
  return (HotAt(slot).flags & (kAlive | kNested)) == kAlive;
}

// Steps a listed tween; false once it is off the list.
inline bool TweenSystem::StepListed(uint32_t slot, float dt, float unscaledDt) {
  Hot& h = HotAt(slot);
  const uint32_t flags = h.flags;
  // Paused tweens, and complete ones that are not auto-killed, stay on the list without being
  // moved.
  if ((flags & (kPlaying | kComplete)) != kPlaying) return true;
  const float d = (flags & kIgnoreTimeScale) ? unscaledDt : dt;
  // Time scale 0 ends here, so neither the delay nor OnUpdate advances. Written as a negation so
  // that a NaN step is refused too.
  if (!(d > 0)) return true;
  // The shortcuts report opposite things: StepFloat returns true when it moved a tween that stays
  // listed, EndFloatInFirstStep when it ended one. Either returns false before changing anything,
  // which leaves the whole step to Advance.
  if (flags & kStarted) {
    if (StepFloat(slot, d)) return true;
  } else if (EndFloatInFirstStep(slot, h, d)) {
    return false;
  }
  return Advance(slot, d);
}

// A float tween without callbacks, delay or cold state whose first step is also its last (a
// duration within one frame): started, ended and killed in one go, as the general path would.
// Only the value and what a dead record keeps are written.
inline bool TweenSystem::EndFloatInFirstStep(uint32_t slot, Hot& h, float dt) {
  // Compares the whole flag word, so any other bit, such as a callback, a relative end or an
  // applied From, sends the tween down the general path.
  if (h.kind != Kind::FloatPointer ||
      (h.flags & ~kIgnoreTimeScale) != (kAlive | kPlaying | kAutoKill) || h.life ||
      h.delay != 0 || h.elapsedDelay != 0 || h.loops < 0)
    return false;
  const int loops = h.loops;
  if (h.duration > 0) {
    const float pos = h.position + dt;
    if (!(pos >= h.duration - kEndEpsilon)) return false;
    // Counts the whole loops that fit in this step. With duration 0.1, 3 loops and a step of 0.25,
    // n is 2, so the tween is not finished and is left to Advance.
    const int n = static_cast<int>((pos + kEndEpsilon) / h.duration);
    if (h.completedLoops + n < loops) return false;
  }
  float* value = static_cast<float*>(h.pointer);
  // No earlier step has captured the start value, so it is read from the target now.
  const float start = *value;
  // The last loop decides the final value: two yoyo loops end on loop 1, which is odd, so t is 0
  // and the value returns to its start. Three incremental loops give k = 1 + 2, so 0 -> 1 ends at
  // 3.
  const int loop = std::max(0, loops - 1);
  const float t = h.loopType == LoopType::Yoyo && (loop & 1) ? 0.0f : 1.0f;
  float e;
  if (h.ease == Ease::OutQuad)
    e = t * (2.0f - t);
  else if (h.ease == Ease::Linear)
    e = t;
  else
    e = Eased(slot, h, t);
  const float k = h.loopType == LoopType::Incremental ? e + static_cast<float>(loop) : e;
  *value = start + (h.end - start) * k;
  // Repeats the bookkeeping KillSlot does for a listed tween. There is no cold state to release,
  // so the slot goes straight to unlinked_.
  h.flags = (h.flags | kStarted | kDelayDone | kComplete) & ~(kAlive | kPlaying);
  ++h.generation;
  --activeCount_;
  ++unlisted_;
  unlinked_.push_back(slot);
  return true;
}

// The common case without the general machinery: a started float tween with no callbacks or
// linked object, staying inside its loop this step.
inline bool TweenSystem::StepFloat(uint32_t slot, float dt) {
  Hot& h = HotAt(slot);
  constexpr uint32_t kMask = kStarted | kDelayDone | kCallbacks | kNested;
  if ((h.kind != Kind::FloatPointer && h.kind != Kind::Float) ||
      (h.flags & kMask) != (kStarted | kDelayDone) || h.life)
    return false;
  const float pos = h.position + dt;
  // A step that reaches the end of the loop is refused, which leaves loop counting and completion
  // to Advance.
  if (!(pos < h.duration - kEndEpsilon)) return false;
  h.position = pos;
  ++h.serial;
  float t = pos / h.duration;
  if (h.loopType == LoopType::Yoyo && (h.completedLoops & 1)) t = 1.0f - t;
  float k = Eased(slot, h, t);
  if (h.loopType == LoopType::Incremental) k += static_cast<float>(h.completedLoops);
  const float value = h.start + (h.end - h.start) * k;
  if (h.kind == Kind::FloatPointer) {
    *static_cast<float*>(h.pointer) = value;
  } else if (const auto& set = ColdOf(slot).setFloat) {
    set(value);
  }
  // A setter that killed this tween still gets true here; unlisted_ has then risen without a
  // matching drop, and OnTweens falls back to Compact.
  return true;
}

bool TweenSystem::Advance(uint32_t slot, float dt) {
  Hot& h = HotAt(slot);
  if (!(h.flags & kDelayDone)) {
    h.elapsedDelay += dt;
    // Time left over from the delay goes into playing: with a delay of 0.1 and steps of 0.06, the
    // second step reaches 0.12 and plays 0.02.
    if (h.elapsedDelay < h.delay - kEndEpsilon) return true;
    dt = std::max(0.0f, h.elapsedDelay - h.delay);
    h.elapsedDelay = h.delay;
    h.flags |= kDelayDone;
  }
  if (!(h.flags & kStarted) && !Startup(slot, true)) return Listed(slot);
  int completed = h.completedLoops;
  float pos = h.position + dt;
  bool complete = false;
  // Without a length there is nothing to divide by. A finite tween completes on its first step,
  // and an endless one counts one loop per step.
  if (h.duration <= 0) {
    pos = 0;
    if (h.loops < 0)
      ++completed;
    else
      complete = true;
  } else if (pos >= h.duration - kEndEpsilon) {
    // With duration 0.5, position 0.4 and a step of 0.75, pos is 1.15, so n is 2 and 0.15 is
    // carried into the next loop.
    const int n = static_cast<int>((pos + kEndEpsilon) / h.duration);
    completed += n;
    // The epsilon can count a loop that pos has not quite reached, which would leave a tiny
    // negative remainder.
    pos = std::max(0.0f, pos - static_cast<float>(n) * h.duration);
    if (h.loops >= 0 && completed >= h.loops) complete = true;
  }
  if (complete) {
    completed = h.loops;
    pos = h.duration;
  }
  if (h.kind == Kind::Sequence)
    MoveSequence(slot, completed, pos, complete, true);
  else
    Render(slot, completed, pos, complete, true);
  // The flags are read afresh because callbacks may have killed the tween or put it into a
  // sequence.
  return (h.flags & (kAlive | kNested)) == kAlive;
}

// False means the callback killed or moved the tween, so the caller must drop what it was doing:
// its loop count and position are out of date.
bool TweenSystem::Call(uint32_t slot, uint32_t serial, const CallbackPtr& f) {
  std::function<void()>* fn = f.get();  // stays alive in retired_ if replaced meanwhile
  (*fn)();
  const Hot& h = HotAt(slot);
  return (h.flags & kAlive) && h.serial == serial;
}

// The result tells the caller whether to carry on: true for a nested tween, which Render skips
// from now on, false for one that was killed.
bool TweenSystem::TargetLost(uint32_t slot) {
  Hot& h = HotAt(slot);
  if (h.flags & kNested) {
    // The sequence plays on; this part of it has nothing left to move.
    h.flags |= kTargetLost;
    return true;
  }
  KillSlot(slot, true);
  return false;
}

bool TweenSystem::Startup(uint32_t slot, bool fire) {
  Hot& h = HotAt(slot);
  // Set before the getter and OnStart run, so a callback that completes or restarts the tween does
  // not start it a second time.
  h.flags |= kStarted;
  if (h.kind == Kind::Sequence) {
    // Makes the first range include its starting point; otherwise a callback at time 0 would be
    // missed.
    h.flags |= kNeedsEnter;
  } else if (h.kind != Kind::Callback && !(h.flags & kFromApplied)) {
    float current[4] = {0, 0, 0, 0};
    // The start value is read when playing begins, not at creation, so changes made during the
    // delay are respected. After From() both ends are already filled in and this is skipped.
    if (!ReadValue(slot, h, current)) return TargetLost(slot);
    if (!(h.flags & kAlive)) return false;
    if (h.components == 1)
      h.start = current[0];
    else
      std::copy(current, current + 4, ExtAt(slot).start);
    // For shake and punch the end slot holds a strength, not a destination, so PrepareEnd must not
    // rewrite it.
    if (h.kind == Kind::Shake)
      BuildShake(slot, h);
    else if (h.kind != Kind::Punch)
      PrepareEnd(slot, h);
  }
  const uint32_t serial = ++h.serial;
  if (fire && (h.flags & kCallbacks)) {
    const Cold& c = ColdAt(slot);
    if (c.onStart) return Call(slot, serial, c.onStart);
  }
  return true;
}

// Turns the given end into an absolute one. On the short way 350 -> 10 becomes 350 -> 370, a turn
// of 20; a relative end is added as given, so an offset of 720 still turns twice.
void TweenSystem::PrepareEnd(uint32_t slot, Hot& h) {
  const bool relative = h.flags & kRelative;
  const Ext& x = tween_detail::ExtOf(h);
  float* start = StartOf(slot, h);
  float* end = EndOf(slot, h);
  if (IsQuaternionValue(h, x)) {
    if (relative) FromQuat(ToQuat(start) * ToQuat(end), end);
    return;
  }
  const bool shortWay = IsEulerValue(h, x) && x.rotateMode == RotateMode::Fast;
  for (int i = 0; i < h.components; ++i) {
    if (!AxisOn(h, x, i))
      end[i] = start[i];
    else if (relative)
      end[i] = start[i] + end[i];
    else if (shortWay)
      end[i] = start[i] + Mathf::DeltaAngle(start[i], end[i]);
  }
}

void TweenSystem::ApplyFrom(uint32_t slot, bool relative) {
  Busy busy(*this);
  Hot& h = HotAt(slot);
  // A second From would swap the ends back, and a started tween has already fixed its start.
  if (h.flags & (kStarted | kNested | kFromApplied)) return;
  if (h.kind == Kind::Callback || h.kind == Kind::Sequence || h.kind == Kind::Punch ||
      h.kind == Kind::Shake)
    return;
  relative = relative || (h.flags & kRelative);
  float current[4] = {0, 0, 0, 0};
  if (!ReadValue(slot, h, current) || !(h.flags & kAlive)) return;
  const Ext& x = tween_detail::ExtOf(h);
  float* start = StartOf(slot, h);
  float* end = EndOf(slot, h);
  if (IsQuaternionValue(h, x)) {
    const Quaternion given = ToQuat(end);
    FromQuat(relative ? ToQuat(current) * given : given, start);
    std::copy(current, current + 4, end);
  } else {
    const bool shortWay = IsEulerValue(h, x) && x.rotateMode == RotateMode::Fast;
    for (int i = 0; i < h.components; ++i) {
      if (!AxisOn(h, x, i)) {
        start[i] = end[i] = current[i];
        continue;
      }
      // With a current value of 5 and a given value of 2, the tween runs 2 -> 5, or 7 -> 5 when
      // relative.
      start[i] = relative ? current[i] + end[i] : end[i];
      end[i] = shortWay ? start[i] + Mathf::DeltaAngle(start[i], current[i]) : current[i];
    }
  }
  // The offset has been used up, so kRelative goes, and kFromApplied stops Startup from capturing
  // the start again. Both are settled before WriteRaw, whose setter may call back into the system.
  h.flags = (h.flags | kFromApplied) & ~kRelative;
  WriteRaw(slot, h, start);
}

void TweenSystem::BuildShake(uint32_t slot, Hot& h) {
  Cold& c = ColdAt(slot);
  // With vibrato 10 and duration 0.5 there are 5 moves and 6 points. The first and last points
  // stay zero, so the shake leaves from the start value and comes back to it; at least 2 moves are
  // needed to have a point in between.
  const int moves = std::max(2, static_cast<int>(std::lround(c.vibrato * h.duration)));
  const Vector3 strength = ToVec3(tween_detail::ExtOf(h).end);
  c.shakePoints.assign(static_cast<size_t>(moves) + 1, Vector3(0));
  Vector3 dir = rng_.onUnitSphere();
  for (int i = 1; i < moves; ++i) {
    if (i > 1) {
      const float turn = rng_.Range(-c.randomness, c.randomness);
      // Each point swings to the opposite side of the previous one, turned by a random angle
      // within the randomness range.
      dir = Quat::AngleAxis(turn, rng_.onUnitSphere()) * -dir;
    }
    // With 5 moves the strength falls through 0.8, 0.6, 0.4 and 0.2.
    const float fade = c.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(moves) : 1.0f;
    c.shakePoints[static_cast<size_t>(i)] = dir * strength * fade;
  }
}

// False means the linked object is gone. A missing getter is no failure: a float reads as 0, and a
// vector leaves out as the caller filled it.
bool TweenSystem::ReadValue(uint32_t slot, Hot& h, float* out) {
  if (h.life && !h.life->object) return false;
  switch (h.kind) {
    case Kind::FloatPointer:
      out[0] = *static_cast<float*>(h.pointer);
      break;
    case Kind::Float: {
      const Cold& c = ColdAt(slot);
      out[0] = c.getFloat ? c.getFloat() : 0.0f;
      break;
    }
    case Kind::Vector:
    case Kind::Quaternion: {
      const Cold& c = ColdAt(slot);
      if (c.getVector) c.getVector(out);
      break;
    }
    case Kind::Transform:
    case Kind::Punch:
    case Kind::Shake:
      ReadTransform(static_cast<Transform*>(h.pointer), tween_detail::ExtOf(h).channel, out);
      break;
    case Kind::Callback:
    case Kind::Sequence:
      break;
  }
  return true;
}

void TweenSystem::WriteRaw(uint32_t slot, Hot& h, const float* v) {
  switch (h.kind) {
    case Kind::FloatPointer:
      *static_cast<float*>(h.pointer) = v[0];
      break;
    case Kind::Float: {
      const Cold& c = ColdAt(slot);
      if (c.setFloat) c.setFloat(v[0]);
      break;
    }
    case Kind::Vector:
    case Kind::Quaternion: {
      const Cold& c = ColdAt(slot);
      if (c.setVector) c.setVector(v);
      break;
    }
    case Kind::Transform: {
      const Ext& x = tween_detail::ExtOf(h);
      WriteTransform(static_cast<Transform*>(h.pointer), x.channel, x.axisMask, v);
      break;
    }
    case Kind::Punch:
    case Kind::Shake:
      WriteTransform(static_cast<Transform*>(h.pointer), tween_detail::ExtOf(h).channel, 7, v);
      break;
    case Kind::Callback:
    case Kind::Sequence:
      break;
  }
}

float TweenSystem::Eased(uint32_t slot, const Hot& h, float t) const {
  switch (h.ease) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::Custom: {
      const Cold& c = ColdAt(slot);
      // A function takes precedence over a curve, and with neither usable the ease is linear.
      if (c.easeFunction) return c.easeFunction(t);
      if (c.curve && !c.curve->keys.empty()) {
        const float last = c.curve->keys.back().time;
        // Stretches 0..1 over the curve's own time: with the last key at 2, t = 0.5 samples it at
        // 1.
        return c.curve->Evaluate(last > 0 ? t * last : t);
      }
      return t;
    }
    default:
      if (h.flags & kEaseParams) {
        const Ext& x = tween_detail::ExtOf(h);
        return EvaluateEase(h.ease, t, x.overshoot, x.period);
      }
      return EvaluateEase(h.ease, t, kEaseDefault, 0);
  }
}

// Here loop is a zero-based index, so odd values are the backward yoyo loops. False is returned
// only when the linked object is gone.
bool TweenSystem::WriteValue(uint32_t slot, Hot& h, int loop, float t) {
  if (h.life && !h.life->object) return false;
  if (h.loopType == LoopType::Yoyo && (loop & 1)) t = 1.0f - t;
  const float e = Eased(slot, h, t);
  // With 0 -> 10, loop 2 and e = 0.5, k is 2.5 and the value 25. Punch, shake and quaternion
  // values use e, so incremental loops do not accumulate for them.
  const float k = h.loopType == LoopType::Incremental ? e + static_cast<float>(loop) : e;
  switch (h.kind) {
    case Kind::Callback:
    case Kind::Sequence:
      return true;
    case Kind::FloatPointer:
      *static_cast<float*>(h.pointer) = h.start + (h.end - h.start) * k;
      return true;
    case Kind::Float: {
      const Cold& c = ColdAt(slot);
      if (c.setFloat) c.setFloat(h.start + (h.end - h.start) * k);
      return true;
    }
    default:
      break;
  }
  float v[4] = {0, 0, 0, 0};
  const Ext& x = tween_detail::ExtOf(h);
  const float* __restrict start = x.start;
  const float* __restrict end = x.end;
  if (h.kind == Kind::Punch) {
    const Cold& c = ColdAt(slot);
    // The sine makes vibrato half swings over the loop. Swings to the negative side are scaled by
    // elasticity, so 0 removes them, and the factor 1 - e fades the punch out to the start value.
    float s = std::sin(Mathf::PI * static_cast<float>(c.vibrato) * e);
    if (s < 0) s *= c.elasticity;
    s *= 1.0f - e;
    for (int i = 0; i < 3; ++i) v[i] = start[i] + end[i] * s;
  } else if (h.kind == Kind::Shake) {
    const auto& points = ColdAt(slot).shakePoints;
    Vector3 offset(0);
    if (points.size() >= 2) {
      const float f = Mathf::Clamp01(e) * static_cast<float>(points.size() - 1);
      // At e = 1 with 6 points f is 5, which would make points[i + 1] read past the end; held at
      // 4, the fraction becomes 1 and gives the last point.
      const size_t i = std::min(static_cast<size_t>(f), points.size() - 2);
      offset = points[i] + (points[i + 1] - points[i]) * (f - static_cast<float>(i));
    }
    for (int i = 0; i < 3; ++i) v[i] = start[i] + offset[i];
  } else if (IsQuaternionValue(h, x)) {
    // Unclamped, because eases that overshoot give e outside 0..1.
    FromQuat(Quat::SlerpUnclamped(ToQuat(start), ToQuat(end), e), v);
  } else {
    for (int i = 0; i < h.components; ++i) v[i] = start[i] + (end[i] - start[i]) * k;
  }
  WriteRaw(slot, h, v);
  return true;
}

bool TweenSystem::Render(uint32_t slot, int completed, float pos, bool complete, bool fire) {
  Hot& h = HotAt(slot);
  if (h.flags & kTargetLost) return true;
  const uint32_t serial = ++h.serial;
  const int before = h.completedLoops;
  const bool wasComplete = h.flags & kComplete;
  // The new state is stored before the value is written, so a setter that asks about this tween
  // sees where it now stands.
  h.completedLoops = completed;
  h.position = pos;
  if (complete)
    h.flags |= kComplete;
  else
    h.flags &= ~kComplete;
  // On completion completed equals the loop total, one past the last index. Two yoyo loops
  // therefore render loop 1 at t = 1, which is the start value.
  const int loop = complete ? std::max(0, h.loops - 1) : completed;
  const float t = complete ? 1.0f : (h.duration > 0 ? pos / h.duration : 0.0f);
  if (!WriteValue(slot, h, loop, t)) return TargetLost(slot) && h.serial == serial;
  const bool completedNow = complete && !wasComplete;
  // Nothing to call and nothing ending: Finish would only check that the tween is unmoved.
  if (!completedNow && !(fire && (h.flags & kCallbacks)))
    return (h.flags & kAlive) && h.serial == serial;
  // A nested tween moved backwards has fewer loops than before; the clamp keeps that from counting
  // as finished loops.
  return Finish(slot, serial, std::max(0, completed - before), completedNow, fire);
}

bool TweenSystem::Finish(uint32_t slot, uint32_t serial, int stepCompletes, bool completedNow,
                         bool fire) {
  Hot& h = HotAt(slot);
  if (!(h.flags & kAlive) || h.serial != serial) return false;  // a setter or getter moved it
  if (fire && (h.flags & kCallbacks)) {
    const Cold& c = ColdAt(slot);
    if (c.onUpdate && !Call(slot, serial, c.onUpdate)) return false;
    if (c.onStepComplete)
      for (int i = 0; i < std::min(stepCompletes, kMaxLoopCallbacks); ++i)
        if (!Call(slot, serial, c.onStepComplete)) return false;
    if (completedNow && c.onComplete && !Call(slot, serial, c.onComplete)) return false;
  }
  // A nested tween is kept even with auto-kill on, because its sequence may loop, rewind or play
  // backwards over it again.
  if (completedNow && (h.flags & (kAutoKill | kNested)) == kAutoKill) {
    KillSlot(slot, true);
    return false;
  }
  return true;
}

// ---- sequences ------------------------------------------------------------------------------

bool TweenSystem::MoveSequence(uint32_t slot, int completed, float pos, bool complete, bool fire) {
  // Covers the way from the stored loop and position to the requested ones in pieces of at most
  // one loop, each played by ApplyRange. Every call that can run outside code is followed by a
  // check that the sequence is still alive and unmoved.
  Hot& h = HotAt(slot);
  Ext& x = ExtAt(slot);
  const uint32_t serial = ++h.serial;
  const bool wasComplete = h.flags & kComplete;
  const float length = h.duration;
  const bool yoyo = h.loopType == LoopType::Yoyo;
  const int lastLoop = std::max(0, h.loops - 1);
  // Maps a position within a loop to the timeline: at length 2, position 0.5 of an odd yoyo loop
  // is timeline 1.5.
  auto timelineAt = [&](int loop, float p) { return yoyo && (loop & 1) ? length - p : p; };

  // A complete sequence stores the loop total and not an index, so its place is taken to be the
  // end of the last loop.
  int loop = wasComplete ? lastLoop : h.completedLoops;
  const float fromPos = wasComplete ? length : h.position;
  const int toLoop = complete ? lastLoop : completed;
  const float toPos = complete ? length : pos;
  float from = x.timeline;
  bool inclusive = h.flags & kNeedsEnter;
  h.flags &= ~kNeedsEnter;
  int guard = 0;
  auto alive = [&] { return (h.flags & kAlive) && h.serial == serial; };

  if (toLoop > loop || (toLoop == loop && toPos >= fromPos)) {
    while (loop < toLoop && ++guard < kMaxSequenceLoopsPerMove) {
      const float to = timelineAt(loop, length);
      if (!ApplyRange(slot, serial, from, to, inclusive, fire)) return false;
      ++loop;
      // Updated before OnStepComplete runs, so the callback sees the loop as finished.
      h.completedLoops = loop;
      h.position = 0;
      x.timeline = to;
      if (fire && (h.flags & kCallbacks)) {
        const Cold& c = ColdAt(slot);
        if (c.onStepComplete && !Call(slot, serial, c.onStepComplete)) return false;
      }
      // A yoyo turns round where it stands, and the elements at that point have just been applied,
      // so the next range leaves them out. Other loop types jump back to 0: children return to
      // their start values and elements at 0 run again.
      if (yoyo) {
        from = to;
        inclusive = false;
      } else {
        RewindChildren(slot);
        if (!alive()) return false;
        from = 0;
        inclusive = true;
      }
    }
    const float to = timelineAt(toLoop, toPos);
    if (!ApplyRange(slot, serial, from, to, inclusive, fire)) return false;
    x.timeline = to;
  } else {
    // Backwards: only inside a parent playing backwards.
    while (loop > toLoop && ++guard < kMaxSequenceLoopsPerMove) {
      const float to = timelineAt(loop, 0);
      if (!ApplyRange(slot, serial, from, to, false, fire)) return false;
      --loop;
      if (yoyo) {
        from = to;
      } else {
        // The previous loop is entered from its end, so the children are first put there without
        // callbacks.
        ChildrenToEnd(slot);
        if (!alive()) return false;
        from = length;
      }
    }
    const float to = timelineAt(toLoop, toPos);
    if (!ApplyRange(slot, serial, from, to, false, fire)) return false;
    x.timeline = to;
  }
  h.completedLoops = complete ? h.loops : completed;
  h.position = toPos;
  if (complete)
    h.flags |= kComplete;
  else
    h.flags &= ~kComplete;
  // The last loop's end; the others ran inside the loop above.
  const bool completedNow = complete && !wasComplete;
  return Finish(slot, serial, completedNow ? 1 : 0, completedNow, fire);
}

// Forwards a callback runs for from < start <= to, with start == from added when inclusive. Steps
// 0 -> 0.5 -> 1 therefore run a callback at 0.5 once, in the first step.
bool TweenSystem::ApplyRange(uint32_t slot, uint32_t serial, float from, float to, bool inclusive,
                             bool fire) {
  const std::vector<Element>& elements = ColdAt(slot).elements;  // fixed once started
  const Hot& h = HotAt(slot);
  auto alive = [&] { return (h.flags & kAlive) && h.serial == serial; };
  if (to >= from) {
    for (size_t i = 0; i < elements.size(); ++i) {
      const Element& e = elements[i];
      if (e.start > to) break;  // sorted by start
      if (e.slot == kNoSlot) {
        const bool passed = inclusive ? e.start >= from : e.start > from;
        if (!passed || !fire || !e.callback) continue;
        e.callback();
      } else {
        // A tween that ended by from has already been given its final value.
        if (e.end < from || (e.end == from && !inclusive)) continue;
        GotoChild(e.slot, to - e.start, fire);
      }
      if (!alive()) return false;
    }
  } else {
    // Backwards the latest element goes first, so where several tweens move one target the
    // earliest one writes last. Callbacks run for to <= start < from, so one lying on a step
    // boundary still runs once.
    for (size_t i = elements.size(); i-- > 0;) {
      const Element& e = elements[i];
      if (e.slot == kNoSlot) {
        if (e.start < to || e.start >= from || !fire || !e.callback) continue;
        e.callback();
      } else {
        if (e.end < to || e.start > from || (e.start == from && e.end > e.start)) continue;
        GotoChild(e.slot, to - e.start, fire);
      }
      if (!alive()) return false;
    }
  }
  return true;
}

// Takes a time relative to the child's start, which may lie outside the child: a negative time
// puts a started child back at its start value, and one past the end completes it.
void TweenSystem::GotoChild(uint32_t child, float time, bool fire) {
  Hot& c = HotAt(child);
  if (!(c.flags & kAlive)) return;
  const int loops = std::max(1, c.loops);
  const float full = c.duration * static_cast<float>(loops);
  int completed = 0;
  float pos = 0;
  bool complete = false;
  if (time < 0) {
    if (!(c.flags & kStarted)) return;
  } else {
    // A child captures its start value when the play head first reaches it, so a tween appended
    // after another on the same target continues from where that one ended.
    if (!(c.flags & kStarted) && !Startup(child, fire)) return;
    // A zero-length child is caught here too, as its full length is 0, so the division below has a
    // non-zero duration.
    if (time >= full - kEndEpsilon) {
      complete = true;
      completed = loops;
      pos = c.duration;
    } else {
      // With duration 0.5, 3 loops and time 1.2, two loops are done and pos is 0.2.
      completed = std::min(loops - 1, static_cast<int>(time / c.duration));
      pos = std::max(0.0f, time - static_cast<float>(completed) * c.duration);
    }
  }
  if (c.kind == Kind::Sequence)
    MoveSequence(child, completed, pos, complete, fire);
  else
    Render(child, completed, pos, complete, fire);
}

void TweenSystem::RewindChild(uint32_t child) {
  Hot& c = HotAt(child);
  // A child that has not started has written nothing, so there is nothing to undo.
  if (!(c.flags & kAlive) || !(c.flags & kStarted)) return;
  if (c.kind == Kind::Sequence) {
    RewindChildren(child);
    ++c.serial;
    c.completedLoops = 0;
    c.position = 0;
    ExtAt(child).timeline = 0;
    // kStarted stays set, so start values are kept for the next pass, while kNeedsEnter lets
    // elements at time 0 run again.
    c.flags = (c.flags | kNeedsEnter) & ~kComplete;
  } else {
    Render(child, 0, 0, false, false);
  }
}

void TweenSystem::RewindChildren(uint32_t slot) {
  // Latest first, so the earliest start values are the ones left applied.
  const std::vector<Element>& elements = ColdAt(slot).elements;
  for (size_t i = elements.size(); i-- > 0;)
    if (elements[i].slot != kNoSlot) RewindChild(elements[i].slot);
}

// Goes in start order, so the latest tween's end value is the one left on a shared target.
void TweenSystem::ChildrenToEnd(uint32_t slot) {
  const std::vector<Element>& elements = ColdAt(slot).elements;
  for (const Element& e : elements)
    if (e.slot != kNoSlot) GotoChild(e.slot, e.end - e.start, false);
}

bool TweenSystem::AddToSequence(uint32_t sequence, uint32_t child, float at, bool prepend) {
  Hot& s = HotAt(sequence);
  Hot& c = HotAt(child);
  if (sequence == child) return false;
  if (s.flags & (kStarted | kNested)) {
    Log::Warning("Tween sequence: elements can only be added before it starts or is nested");
    return false;
  }
  if (c.flags & (kStarted | kNested)) {
    Log::Warning("Tween sequence: a tween that already started or is nested cannot be added");
    return false;
  }
  if (c.loops < 0) {
    Log::Warning("Tween sequence: endless loops inside a sequence play once");
    c.loops = 1;
  }
  // With delay 0.5, duration 1 and 2 loops the length is 2.5; added at 1, the element spans 1.5 to
  // 3.5 and the delay is left as a gap in front.
  const float length = c.delay + c.duration * static_cast<float>(c.loops);
  c.flags = (c.flags | kNested | kDelayDone) & ~kPlaying;
  ExtAt(child).parent = sequence;
  // The sequence drives the child from now on, so it is counted as unlisted here; its entry in
  // active_ stays until a later pass drops it.
  --activeCount_;
  ++unlisted_;
  if (prepend) {
    // Makes room before the insertion, so the new element is not shifted itself.
    ShiftSequence(sequence, length);
    at = 0;
  }
  Cold& sc = ColdAt(sequence);
  Element e{child, at + c.delay, at + length, {}};
  // ApplyRange needs the elements sorted by start. Among equal starts lower_bound puts a prepended
  // element first, while upper_bound puts others last and so keeps the order in which they were
  // added.
  auto pos = prepend ? std::lower_bound(sc.elements.begin(), sc.elements.end(), e.start,
                                        [](const Element& a, float t) { return a.start < t; })
                     : std::upper_bound(sc.elements.begin(), sc.elements.end(), e.start,
                                        [](float t, const Element& a) { return t < a.start; });
  sc.elements.insert(pos, std::move(e));
  s.duration = std::max(s.duration, at + length);
  sc.lastInsert = at;
  return true;
}

void TweenSystem::AddCallbackToSequence(uint32_t sequence, std::function<void()> callback, float at,
                                        bool first) {
  Hot& s = HotAt(sequence);
  if (s.flags & (kStarted | kNested)) {
    Log::Warning("Tween sequence: elements can only be added before it starts or is nested");
    return;
  }
  Cold& sc = ColdAt(sequence);
  at = std::max(0.0f, at);
  // A callback is an element of no length without a slot; its time can still extend the sequence.
  Element e{kNoSlot, at, at, std::move(callback)};
  auto pos = first ? std::lower_bound(sc.elements.begin(), sc.elements.end(), at,
                                      [](const Element& a, float t) { return a.start < t; })
                   : std::upper_bound(sc.elements.begin(), sc.elements.end(), at,
                                      [](float t, const Element& a) { return t < a.start; });
  sc.elements.insert(pos, std::move(e));
  s.duration = std::max(s.duration, at);
  sc.lastInsert = at;
}

void TweenSystem::ShiftSequence(uint32_t sequence, float by) {
  Hot& s = HotAt(sequence);
  if (s.flags & (kStarted | kNested) || !(by > 0)) return;
  // All elements move by the same amount, so they stay sorted.
  for (Element& e : ColdAt(sequence).elements) {
    e.start += by;
    e.end += by;
  }
  s.duration += by;
}

// ---- controls -------------------------------------------------------------------------------

void TweenSystem::Kill(uint32_t slot, bool complete) {
  // Spans both calls, so the slot cannot be handed to a new tween between them; if Complete has
  // already auto-killed this one, KillSlot does nothing.
  Busy busy(*this);
  if (complete) Complete(slot);
  KillSlot(slot, true);
}

void TweenSystem::Complete(uint32_t slot) {
  Busy busy(*this);
  Hot& h = HotAt(slot);
  if ((h.flags & (kAlive | kNested | kComplete)) != kAlive || h.loops < 0) return;
  // Any remaining delay is skipped, and a tween that has not started goes through Startup first,
  // so OnStart still runs before OnComplete.
  h.flags |= kDelayDone;
  h.elapsedDelay = h.delay;
  if (!(h.flags & kStarted) && !Startup(slot, true)) return;
  if (h.kind == Kind::Sequence)
    MoveSequence(slot, h.loops, h.duration, true, true);
  else
    Render(slot, h.loops, h.duration, true, true);
}

void TweenSystem::Restart(uint32_t slot, bool includeDelay, bool play) {
  Busy busy(*this);
  Hot& h = HotAt(slot);
  if ((h.flags & (kAlive | kNested)) != kAlive) return;
  // A tween that has not started has changed nothing and only needs its delay and play state set.
  // A started one keeps kStarted, so its captured start value is used again.
  if (h.flags & kStarted) {
    if (h.kind == Kind::Sequence) {
      RewindChildren(slot);
      ++h.serial;
      h.completedLoops = 0;
      h.position = 0;
      ExtAt(slot).timeline = 0;
      // Elements at time 0, callbacks included, run again on the next step.
      h.flags |= kNeedsEnter;
    } else if (!Render(slot, 0, 0, false, false)) {
      return;
    }
  }
  // Rewinding calls the children's setters, and one of them may have killed the sequence.
  if (!(h.flags & kAlive)) return;
  h.flags &= ~kComplete;
  if (includeDelay && h.delay > 0) {
    h.elapsedDelay = 0;
    h.flags &= ~kDelayDone;
  }
  if (play)
    h.flags |= kPlaying;
  else
    h.flags &= ~kPlaying;
}

}  // namespace engine
