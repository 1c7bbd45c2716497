/*
 * Implements the calls a user makes on tween and sequence handles. A handle holds no tween state
 * itself: a method looks its slot up through TweenSystem's Find, and when that gives null, queries
 * return zero or false and the other calls do nothing. Flags and timing are changed directly in
 * the slot's Hot part, while ids, callbacks and custom eases go to Cold. Killing, completing,
 * restarting and building sequences are passed on to TweenSystem. Many settings are refused for a
 * tween nested in a sequence, since the outermost sequence drives it.
 */
#include "platform/tween/tween.h"

#include <cmath>
#include <limits>

#include "platform/math/animation_curve.h"
#include "platform/tween/tween_system.h"

namespace engine {

using namespace tween_detail;

namespace {

TweenSystem& Sys() { return TweenSystem::Instance(); }

// The outermost sequence decides whether a nested tween plays.
const Hot* Root(uint32_t slot) {
  while (Sys().HotAt(slot).flags & kNested) slot = Sys().ExtOf(slot).parent;
  // The slot is now the first one up the parent chain without kNested, which for a plain tween is
  // the one passed in.
  return &Sys().HotAt(slot);
}

}  // namespace

// ---- queries --------------------------------------------------------------------------------

bool TweenHandle::IsActive() const { return Sys().Find(*this) != nullptr; }

// A nested tween's own kPlaying flag is not consulted: pausing the outermost sequence makes its
// children report false as well.
bool TweenHandle::IsPlaying() const {
  const Hot* h = Sys().Find(*this);
  if (!h || (h->flags & kComplete)) return false;
  const Hot* root = Root(slot_);
  return (root->flags & kPlaying) && !(root->flags & kComplete);
}

bool TweenHandle::IsComplete() const {
  const Hot* h = Sys().Find(*this);
  return h && (h->flags & kComplete);
}

float TweenHandle::Elapsed(bool includeLoops) const {
  const Hot* h = Sys().Find(*this);
  if (!h) return 0;
  // A finished tween is worked out from its duration and loop count, not from position. Three
  // loops of 2 seconds give 6 with loops and 2 without.
  if (h->flags & kComplete)
    return includeLoops ? h->duration * static_cast<float>(std::max(1, h->loops)) : h->duration;
  // While running, 3 completed loops of 2 seconds at position 0.5 give 6.5, or 0.5 without loops.
  return includeLoops ? static_cast<float>(h->completedLoops) * h->duration + h->position
                      : h->position;
}

float TweenHandle::Duration(bool includeLoops) const {
  const Hot* h = Sys().Find(*this);
  if (!h) return 0;
  if (!includeLoops) return h->duration;
  // Negative means endless, the form SetLoopsImpl stores as -1.
  if (h->loops < 0) return std::numeric_limits<float>::infinity();
  return h->duration * static_cast<float>(std::max(1, h->loops));
}

int TweenHandle::CompletedLoops() const {
  const Hot* h = Sys().Find(*this);
  return h ? h->completedLoops : 0;
}

float TweenHandle::Delay() const {
  const Hot* h = Sys().Find(*this);
  return h ? h->delay : 0;
}

// ---- controls -------------------------------------------------------------------------------

void TweenHandle::Kill(bool complete) const {
  const Hot* h = Sys().Find(*this);
  // Killing a nested tween by its own handle does nothing; its sequence still refers to the slot.
  if (h && !(h->flags & kNested)) Sys().Kill(slot_, complete);
}

void TweenHandle::Complete() const {
  if (Sys().Find(*this)) Sys().Complete(slot_);
}

void TweenHandle::Pause() const {
  Hot* h = Sys().Find(*this);
  // Skipped for nested tweens, as it is the root's flag that IsPlaying reads.
  if (h && !(h->flags & kNested)) h->flags &= ~kPlaying;
}

void TweenHandle::Play() const {
  Hot* h = Sys().Find(*this);
  if (h && !(h->flags & kNested)) h->flags |= kPlaying;
}

void TweenHandle::TogglePause() const {
  Hot* h = Sys().Find(*this);
  if (h && !(h->flags & kNested)) h->flags ^= kPlaying;
}

// Restart and Rewind make the same system call and differ just in the last argument: true here,
// false in Rewind.
void TweenHandle::Restart(bool includeDelay) const {
  if (Sys().Find(*this)) Sys().Restart(slot_, includeDelay, true);
}

void TweenHandle::Rewind(bool includeDelay) const {
  if (Sys().Find(*this)) Sys().Restart(slot_, includeDelay, false);
}

// ---- settings -------------------------------------------------------------------------------

void TweenHandle::SetDelayImpl(float seconds) const {
  Hot* h = Sys().Find(*this);
  // A delay can be set only before the tween starts, and not inside a sequence.
  if (!h || (h->flags & (kNested | kStarted))) return;
  h->delay = seconds > 0 ? seconds : 0;
  // Counting begins again and the done flag is cleared, so a new delay of 2 seconds is waited in
  // full even if part of an earlier one had passed.
  h->elapsedDelay = 0;
  h->flags &= ~kDelayDone;
}

void TweenHandle::SetLoopsImpl(int loops, LoopType type) const {
  Hot* h = Sys().Find(*this);
  if (!h || (h->flags & kNested)) return;
  // Any negative count becomes -1 (endless) and 0 becomes 1, so -5 is stored as -1.
  h->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  h->loopType = type;
}

void TweenHandle::SetEaseImpl(Ease ease, float overshootOrAmplitude, float period) const {
  Hot* h = Sys().Find(*this);
  if (!h) return;
  h->ease = ease;
  // Most tweens keep the default shape and never reach their Ext part for it.
  if (overshootOrAmplitude != kEaseDefault || period != 0 || (h->flags & kEaseParams)) {
    Ext& x = Sys().ExtAt(slot_);
    x.overshoot = overshootOrAmplitude;
    x.period = period;
    h->flags |= kEaseParams;
  }
}

void TweenHandle::SetEaseCurveImpl(const AnimationCurve& curve) const {
  Hot* h = Sys().Find(*this);
  if (!h) return;
  Cold& c = Sys().ColdAt(slot_);
  // The tween gets its own copy, so the caller's curve may change or go away afterwards.
  c.curve = std::make_shared<AnimationCurve>(curve);
  // At most one of curve and function is kept; the setter for functions clears the curve in turn.
  c.easeFunction = nullptr;
  h->ease = Ease::Custom;
}

void TweenHandle::SetEaseFunctionImpl(std::function<float(float)> ease) const {
  Hot* h = Sys().Find(*this);
  // An empty function leaves the current ease in place, since calling an empty std::function
  // throws.
  if (!h || !ease) return;
  Cold& c = Sys().ColdAt(slot_);
  c.easeFunction = std::move(ease);
  c.curve.reset();
  h->ease = Ease::Custom;
}

void TweenHandle::SetIdImpl(int id) const {
  if (!Sys().Find(*this)) return;
  Cold& c = Sys().ColdAt(slot_);
  // The kind says which id field counts. Setting an id of another type replaces this one, though
  // the old field keeps its stale value.
  c.idKind = IdKind::Int;
  c.intId = id;
}

void TweenHandle::SetIdImpl(std::string_view id) const {
  if (!Sys().Find(*this)) return;
  Cold& c = Sys().ColdAt(slot_);
  c.idKind = IdKind::String;
  // Copies the text, so the view need not outlive this call.
  c.stringId.assign(id);
}

void TweenHandle::SetIdImpl(const void* id) const {
  if (!Sys().Find(*this)) return;
  Cold& c = Sys().ColdAt(slot_);
  c.idKind = IdKind::Pointer;
  // Kept as a bare address; the tween does not own what it points to.
  c.pointerId = id;
}

void TweenHandle::SetTargetImpl(const void* target, const Object* lifeOwner) const {
  Hot* h = Sys().Find(*this);
  if (!h) return;
  Sys().ExtAt(slot_).target = target;
  // Set even for a null target, so "set to null" can be told from "never set".
  h->flags |= kTargetSet;
  Cold& c = Sys().ColdAt(slot_);
  // Without an owner, the earlier life binding stays: a transform tween given a plain target is
  // still tied to its transform.
  if (lifeOwner) {
    c.lifeHold = lifeOwner->lifeToken();
    // Must follow at once, because the assignment above may free the token h->life pointed to.
    h->life = c.lifeHold.get();
  }
}

void TweenHandle::SetUpdateImpl(bool ignoreTimeScale) const {
  Hot* h = Sys().Find(*this);
  if (!h) return;
  if (ignoreTimeScale)
    h->flags |= kIgnoreTimeScale;
  else
    h->flags &= ~kIgnoreTimeScale;
}

// Allowed at any time, nested or started, unlike the delay.
void TweenHandle::SetAutoKillImpl(bool autoKill) const {
  Hot* h = Sys().Find(*this);
  if (!h) return;
  if (autoKill)
    h->flags |= kAutoKill;
  else
    h->flags &= ~kAutoKill;
}

void TweenHandle::SetCallbackImpl(CallbackKind kind, std::function<void()> callback) const {
  Hot* h = Sys().Find(*this);
  if (!h) return;
  Cold& c = Sys().ColdAt(slot_);
  CallbackPtr* field = nullptr;
  switch (kind) {
    case CallbackKind::Start:
      field = &c.onStart;
      break;
    case CallbackKind::Update:
      field = &c.onUpdate;
      break;
    case CallbackKind::StepComplete:
      field = &c.onStepComplete;
      break;
    case CallbackKind::Complete:
      field = &c.onComplete;
      break;
    case CallbackKind::Kill:
      field = &c.onKill;
      break;
  }
  // The old callback is handed over before the field changes. A callback may replace itself while
  // it runs, and destroying a running std::function is undefined behaviour.
  Sys().Retire(*field);
  if (callback) {
    *field = std::make_unique<std::function<void()>>(std::move(callback));
    // Stays set when a callback is removed, as the other fields may still hold one.
    h->flags |= kCallbacks;
  } else {
    field->reset();
  }
}

Tween Tween::SetRelative(bool relative) const {
  Hot* h = Sys().Find(*this);
  // The choice is fixed once the tween has started or From was applied, so SetRelative belongs
  // before both.
  if (h && !(h->flags & (kStarted | kFromApplied))) {
    if (relative)
      h->flags |= kRelative;
    else
      h->flags &= ~kRelative;
  }
  return *this;
}

Tween Tween::From(bool relative) const {
  if (Sys().Find(*this)) Sys().ApplyFrom(slot_, relative);
  return *this;
}

// ---- sequences ------------------------------------------------------------------------------

namespace {

// Gives null for a handle whose slot holds some other kind of tween, so the Sequence methods do
// nothing on it.
Hot* FindSequence(const TweenHandle& s) {
  Hot* h = Sys().Find(s);
  return h && h->kind == Kind::Sequence ? h : nullptr;
}

}  // namespace

Sequence Sequence::Append(const TweenHandle& tween) const {
  Hot* s = FindSequence(*this);
  // Starts the tween at the sequence's present end: with a duration of 2 it is placed at 2.
  if (s && Sys().Find(tween)) Sys().AddToSequence(slot_, tween.slot_, s->duration, false);
  return *this;
}

Sequence Sequence::Join(const TweenHandle& tween) const {
  // Placed at the lastInsert time from Cold instead of at the end, so it runs alongside an earlier
  // item.
  if (FindSequence(*this) && Sys().Find(tween))
    Sys().AddToSequence(slot_, tween.slot_, Sys().ColdAt(slot_).lastInsert, false);
  return *this;
}

Sequence Sequence::Prepend(const TweenHandle& tween) const {
  if (FindSequence(*this) && Sys().Find(tween)) Sys().AddToSequence(slot_, tween.slot_, 0, true);
  return *this;
}

Sequence Sequence::Insert(float atTime, const TweenHandle& tween) const {
  // A negative time counts as 0.
  if (FindSequence(*this) && Sys().Find(tween))
    Sys().AddToSequence(slot_, tween.slot_, atTime > 0 ? atTime : 0, false);
  return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
  Hot* s = FindSequence(*this);
  // A gap is just extra length: 0.5 added to a duration of 2 puts the next Append at 2.5. Zero and
  // negative gaps are ignored, as are calls after the start or on a nested sequence.
  if (s && !(s->flags & (kStarted | kNested)) && seconds > 0) s->duration += seconds;
  return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
  if (FindSequence(*this)) Sys().ShiftSequence(slot_, seconds);
  return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> callback) const {
  Hot* s = FindSequence(*this);
  // Placed at the present end like Append, but the duration is not changed here.
  if (s) Sys().AddCallbackToSequence(slot_, std::move(callback), s->duration, false);
  return *this;
}

Sequence Sequence::PrependCallback(std::function<void()> callback) const {
  // Time 0 with the last argument true, the same pair Prepend passes for tweens.
  if (FindSequence(*this)) Sys().AddCallbackToSequence(slot_, std::move(callback), 0, true);
  return *this;
}

Sequence Sequence::InsertCallback(float atTime, std::function<void()> callback) const {
  if (FindSequence(*this)) Sys().AddCallbackToSequence(slot_, std::move(callback), atTime, false);
  return *this;
}

}  // namespace engine
