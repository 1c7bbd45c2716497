/*
 * Builds tweens in the manager's record pool and controls existing ones in bulk by id, target or
 * no filter. Creators take a slot, fill in its hot, Ext or cold part and return a handle made of
 * the slot and its generation. Bulk calls pair a matcher with an action and hand both to
 * ForEachTopLevel, whose count of matches becomes the result. Creators go through Get(), which
 * registers the manager; bulk calls and queries use Instance(), so asking about tweens before
 * there are any registers nothing and finds none.
 */
#include "platform/tween/tweens.h"

#include "platform/tween/tween_system.h"

namespace engine {

using namespace tween_detail;

namespace tween_detail {

Tween CreateFloat(std::function<float()> getter, std::function<void(float)> setter, float end,
                  float duration) {
  TweenSystem& s = TweenSystem::Get();
  const uint32_t slot = s.Allocate(Kind::Float, duration);
  s.HotAt(slot).end = end;
  // ColdAt marks the record, so these accessors are cleared before the slot serves another tween.
  Cold& c = s.ColdAt(slot);
  c.getFloat = std::move(getter);
  c.setFloat = std::move(setter);
  return s.MakeHandle(slot);
}

namespace {

[[gnu::noinline]] Tween CreateFloatPointerSlow(float* target, float end, float duration) {
  // Tested before Allocate, so a null target takes no slot and yields a default handle.
  if (!target) return {};
  TweenSystem& s = TweenSystem::Get();
  const uint32_t slot = s.Allocate(Kind::FloatPointer, duration);
  Hot& h = s.HotAt(slot);
  h.pointer = target;  // also the target
  h.end = end;
  return s.MakeHandle(slot);
}

}  // namespace

// Many short float tweens come and go each frame: their common case makes no call at all.
Tween CreateFloatPointer(float* target, float end, float duration) {
  // Nothing that allocates a tween may come between Quick() and AllocateQuick(): the latter treats
  // an empty free list or a full active list as unreachable, and skips the reset of used Ext and
  // cold parts that Quick() has ruled out.
  TweenSystem* s = TweenSystem::Quick();
  if (!s || !target) return CreateFloatPointerSlow(target, end, duration);
  const uint32_t slot = s->AllocateQuick(Kind::FloatPointer, duration);
  Hot& h = s->HotAt(slot);
  h.pointer = target;  // also the target
  h.end = end;
  return s->MakeHandle(slot);
}

Tween CreateVector(int components, bool quaternion, std::function<void(float*)> getter,
                   std::function<void(const float*)> setter, const float* end, float duration) {
  TweenSystem& s = TweenSystem::Get();
  const uint32_t slot = s.Allocate(quaternion ? Kind::Quaternion : Kind::Vector, duration);
  Hot& h = s.HotAt(slot);
  // Must be other than 1: for a single component EndOf reads the hot record's end, not the Ext
  // array filled below.
  h.components = static_cast<uint8_t>(components);
  float* wideEnd = s.ExtAt(slot).end;
  // Copies four floats whatever `components` is, so `end` must point to four readable values even
  // for a two-component tween.
  for (int i = 0; i < 4; ++i) wideEnd[i] = end[i];
  Cold& c = s.ColdAt(slot);
  c.getVector = std::move(getter);
  c.setVector = std::move(setter);
  return s.MakeHandle(slot);
}

}  // namespace tween_detail

namespace {

// Which tweens a call picks: those given the id, or for a pointer, also those aimed at it.
auto IntId(int id) {
  return [id](uint32_t, const Hot&, const Cold& c) {
    // The kind is tested first because intId is 0 on a tween without an id, which would otherwise
    // match id 0.
    return c.idKind == IdKind::Int && c.intId == id;
  };
}
auto StringId(std::string_view id) {
  // Captures the view, not the characters, so the caller's string must stay valid until the whole
  // walk is over.
  return [id](uint32_t, const Hot&, const Cold& c) {
    return c.idKind == IdKind::String && c.stringId == id;
  };
}
auto PointerId(const void* p) {
  return [p](uint32_t slot, const Hot&, const Cold& c) {
    // A null pointer matches nothing; without this test it would pick tweens that have no target,
    // such as delayed calls. A tween that has p as both target and id still counts once.
    return p && (TweenSystem::Instance().TargetOf(slot) == p ||
                 (c.idKind == IdKind::Pointer && c.pointerId == p));
  };
}
bool AnyTween(uint32_t, const Hot&, const Cold&) { return true; }

// The walk holds Busy, so records killed on the way are released only after it ends, and it stops
// at the list size found at the start, so tweens created meanwhile are not visited.
template <class Match>
int KillMatching(Match match, bool complete) {
  TweenSystem& s = TweenSystem::Instance();
  return s.ForEachTopLevel([&](uint32_t slot, const Hot& h, const Cold& c) { return match(slot, h, c); },
                           [&](uint32_t slot) { s.Kill(slot, complete); });
}

template <class Match>
int CompleteMatching(Match match) {
  TweenSystem& s = TweenSystem::Instance();
  return s.ForEachTopLevel([&](uint32_t slot, const Hot& h, const Cold& c) { return match(slot, h, c); },
                           [&](uint32_t slot) { s.Complete(slot); });
}

// Flips one flag and leaves position and delay alone. The count is of matches, not changes:
// pausing three tweens of which one is already paused returns 3.
template <class Match>
int SetPlaying(Match match, bool playing) {
  TweenSystem& s = TweenSystem::Instance();
  return s.ForEachTopLevel([&](uint32_t slot, const Hot& h, const Cold& c) { return match(slot, h, c); },
                           [&](uint32_t slot) {
                             Hot& h = s.HotAt(slot);
                             if (playing)
                               h.flags |= kPlaying;
                             else
                               h.flags &= ~kPlaying;
                           });
}

template <class Match>
bool AnyTweening(Match match, bool alsoPlaying) {
  TweenSystem& s = TweenSystem::Instance();
  return s.ForEachTopLevel(
             [&](uint32_t slot, const Hot& h, const Cold& c) {
               // A completed tween that is still alive does not count as tweening; a paused one
               // does unless alsoPlaying is set.
               if (h.flags & kComplete) return false;
               if (alsoPlaying && !(h.flags & kPlaying)) return false;
               return match(slot, h, c);
             },
             [](uint32_t) {}) > 0;
}

}  // namespace

// The getter returns the constant `from`, so no variable has to hold the value: Virtual(0, 10, 2,
// f) is a Float tween with end 10 whose getter gives 0.
Tween Tweens::Virtual(float from, float to, float duration, std::function<void(float)> onValue) {
  return tween_detail::CreateFloat([from] { return from; }, std::move(onValue), to, duration);
}

// The tween itself has duration 0, so the wait is all delay and the callback runs as its
// completion: a delay of 1.5 gives a record with delay 1.5 and nothing to animate.
Tween Tweens::DelayedCall(float delay, std::function<void()> callback) {
  TweenSystem& s = TweenSystem::Get();
  const uint32_t slot = s.Allocate(Kind::Callback, 0);
  return s.MakeHandle(slot).SetDelay(delay).OnComplete(std::move(callback));
}

engine::Sequence Tweens::Sequence() {
  TweenSystem& s = TweenSystem::Get();
  // The slot is allocated first, as the argument, and MakeHandle then reads its generation. The
  // sequence starts with duration 0 and no elements.
  return s.MakeHandle<engine::Sequence>(s.Allocate(Kind::Sequence, 0));
}

int Tweens::Kill(int id, bool complete) { return KillMatching(IntId(id), complete); }
int Tweens::Kill(std::string_view id, bool complete) {
  return KillMatching(StringId(id), complete);
}
int Tweens::Kill(const void* targetOrId, bool complete) {
  return KillMatching(PointerId(targetOrId), complete);
}
// Nested tweens are passed over by the walk, so a sequence counts as one here, whatever it holds.
int Tweens::KillAll(bool complete) { return KillMatching(AnyTween, complete); }

int Tweens::Complete(int id) { return CompleteMatching(IntId(id)); }
int Tweens::Complete(std::string_view id) { return CompleteMatching(StringId(id)); }
int Tweens::Complete(const void* targetOrId) { return CompleteMatching(PointerId(targetOrId)); }

int Tweens::Pause(int id) { return SetPlaying(IntId(id), false); }
int Tweens::Pause(std::string_view id) { return SetPlaying(StringId(id), false); }
int Tweens::Pause(const void* targetOrId) { return SetPlaying(PointerId(targetOrId), false); }
int Tweens::Play(int id) { return SetPlaying(IntId(id), true); }
int Tweens::Play(std::string_view id) { return SetPlaying(StringId(id), true); }
int Tweens::Play(const void* targetOrId) { return SetPlaying(PointerId(targetOrId), true); }
int Tweens::PauseAll() { return SetPlaying(AnyTween, false); }
int Tweens::PlayAll() { return SetPlaying(AnyTween, true); }

bool Tweens::IsTweening(int id, bool alsoPlaying) { return AnyTweening(IntId(id), alsoPlaying); }
bool Tweens::IsTweening(std::string_view id, bool alsoPlaying) {
  return AnyTweening(StringId(id), alsoPlaying);
}
bool Tweens::IsTweening(const void* targetOrId, bool alsoPlaying) {
  return AnyTweening(PointerId(targetOrId), alsoPlaying);
}

int Tweens::ActiveCount() { return TweenSystem::Instance().activeCount(); }

// Fill copies the default into each new record, so a change affects later tweens and leaves
// existing ones as they are. The same goes for the default ease.
void Tweens::SetDefaultIgnoreTimeScale(bool ignore) {
  TweenSystem::Get().defaultIgnoreTimeScale = ignore;
}
bool Tweens::DefaultIgnoreTimeScale() { return TweenSystem::Instance().defaultIgnoreTimeScale; }
void Tweens::SetDefaultEase(engine::Ease ease) { TweenSystem::Get().defaultEase = ease; }
engine::Ease Tweens::DefaultEase() { return TweenSystem::Instance().defaultEase; }

}  // namespace engine
