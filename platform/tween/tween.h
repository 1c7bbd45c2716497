#pragma once
// Tween handles. A handle is a weak name for a tween in the tween manager's pool: cheap to copy,
// and once the tween is killed (or completed with auto-kill) the handle reads as inactive and
// every call on it does nothing.
//
//   float alpha = 0;
//   engine::Tween t = engine::Tweens::To(&alpha, 1.0f, 0.25f)
//                         .SetEase(engine::Ease::OutCubic)
//                         .SetDelay(0.1f)
//                         .OnComplete([] { ... });
//
// Settings are made while building the tween; a tween added to a sequence belongs to it and
// ignores its own controls (Kill, Pause, Complete ...) from then on.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/object.h"
#include "platform/tween/ease.h"

namespace engine {

class AnimationCurve;
class TweenSystem;

enum class LoopType : uint8_t {
  Restart,      // each loop starts again from the start value
  Yoyo,         // odd loops play backwards
  Incremental,  // each loop carries on from where the last one ended
};

// How Euler rotation tweens travel.
enum class RotateMode : uint8_t {
  Fast,           // the short way round on each axis, never beyond 360 degrees
  FastBeyond360,  // the raw difference of the angles, so 0 -> 720 turns twice
};

// Shared part of Tween and Sequence handles.
class TweenHandle {
 public:
  TweenHandle() = default;

  // False once killed (also after completing with auto-kill on) or for a default handle.
  bool IsActive() const;
  // Active, not paused and not complete.
  bool IsPlaying() const;
  bool IsComplete() const;
  // Time played, without the delay; with includeLoops false, within the current loop.
  float Elapsed(bool includeLoops = true) const;
  // One loop, or all of them (infinite for endless loops); 0 for an inactive handle.
  float Duration(bool includeLoops = true) const;
  int CompletedLoops() const;
  float Delay() const;

  // With complete, the tween first jumps to its end (running OnComplete); OnKill runs either way.
  void Kill(bool complete = false) const;
  // Jumps to the end value and runs OnComplete; no effect on endless loops.
  void Complete() const;
  void Pause() const;
  void Play() const;
  void TogglePause() const;
  // Back to the start value and playing again; OnStart does not run again.
  void Restart(bool includeDelay = true) const;
  // Back to the start value, paused.
  void Rewind(bool includeDelay = true) const;

  bool operator==(const TweenHandle&) const = default;

 protected:
  TweenHandle(uint32_t slot, uint32_t generation) : slot_(slot), generation_(generation) {}

  void SetDelayImpl(float seconds) const;
  void SetLoopsImpl(int loops, LoopType type) const;
  void SetEaseImpl(Ease ease, float overshootOrAmplitude, float period) const;
  void SetEaseCurveImpl(const AnimationCurve& curve) const;
  void SetEaseFunctionImpl(std::function<float(float)> ease) const;
  void SetIdImpl(int id) const;
  void SetIdImpl(std::string_view id) const;
  void SetIdImpl(const void* id) const;
  void SetTargetImpl(const void* target, const Object* lifeOwner) const;
  void SetUpdateImpl(bool ignoreTimeScale) const;
  void SetAutoKillImpl(bool autoKill) const;
  enum class CallbackKind : uint8_t { Start, Update, StepComplete, Complete, Kill };
  void SetCallbackImpl(CallbackKind kind, std::function<void()> callback) const;

  uint32_t slot_ = ~0u;
  uint32_t generation_ = 0;

  friend class TweenSystem;
  friend class Sequence;
};

// The chainable settings, returning the handle's own type.
template <class Self>
class TweenSettings : public TweenHandle {
 public:
  TweenSettings() = default;

  Self SetDelay(float seconds) const { return (SetDelayImpl(seconds), self()); }
  // count -1 loops forever; 0 counts as 1.
  Self SetLoops(int count, LoopType type = LoopType::Restart) const {
    return (SetLoopsImpl(count, type), self());
  }
  Self SetEase(Ease ease, float overshootOrAmplitude = kEaseDefault, float period = 0) const {
    return (SetEaseImpl(ease, overshootOrAmplitude, period), self());
  }
  // The curve runs from time 0 to its last key over each loop.
  Self SetEase(const AnimationCurve& curve) const { return (SetEaseCurveImpl(curve), self()); }
  Self SetEase(std::function<float(float)> ease) const {
    return (SetEaseFunctionImpl(std::move(ease)), self());
  }
  Self SetId(int id) const { return (SetIdImpl(id), self()); }
  Self SetId(std::string_view id) const { return (SetIdImpl(id), self()); }
  Self SetId(const char* id) const { return (SetIdImpl(std::string_view(id)), self()); }
  Self SetId(const std::string& id) const { return (SetIdImpl(std::string_view(id)), self()); }
  Self SetId(const void* id) const { return (SetIdImpl(id), self()); }
  // What Tweens::Kill(target) and friends match. An engine object as target also links the
  // tween's life to it: once the object is destroyed the tween is killed quietly.
  template <class T>
  Self SetTarget(const T* target) const {
    if constexpr (std::is_base_of_v<Object, T>)
      SetTargetImpl(static_cast<const void*>(target), target);
    else
      SetTargetImpl(static_cast<const void*>(target), nullptr);
    return self();
  }
  // true: steps with unscaled time, so it keeps running at time scale 0.
  Self SetUpdate(bool ignoreTimeScale) const { return (SetUpdateImpl(ignoreTimeScale), self()); }
  // false: the tween stays alive when complete (for Restart or Rewind later); kill it yourself.
  Self SetAutoKill(bool autoKill = true) const { return (SetAutoKillImpl(autoKill), self()); }

  // OnStart: once, at the first step after the delay. OnUpdate: every step that moved it.
  // OnStepComplete: at the end of each loop. OnComplete: at the end. OnKill: when it goes away.
  Self OnStart(std::function<void()> f) const { return Set(CallbackKind::Start, std::move(f)); }
  Self OnUpdate(std::function<void()> f) const { return Set(CallbackKind::Update, std::move(f)); }
  Self OnStepComplete(std::function<void()> f) const {
    return Set(CallbackKind::StepComplete, std::move(f));
  }
  Self OnComplete(std::function<void()> f) const {
    return Set(CallbackKind::Complete, std::move(f));
  }
  Self OnKill(std::function<void()> f) const { return Set(CallbackKind::Kill, std::move(f)); }

 protected:
  explicit TweenSettings(const TweenHandle& h) : TweenHandle(h) {}
  TweenSettings(uint32_t slot, uint32_t generation) : TweenHandle(slot, generation) {}

 private:
  Self self() const { return static_cast<const Self&>(*this); }
  Self Set(CallbackKind kind, std::function<void()> f) const {
    SetCallbackImpl(kind, std::move(f));
    return self();
  }
};

class Tween : public TweenSettings<Tween> {
 public:
  Tween() = default;
  // Any handle (a sequence too) can be held as a Tween.
  Tween(const TweenHandle& handle) : TweenSettings<Tween>(handle) {}

  // The end value is taken as an offset from the start value.
  Tween SetRelative(bool relative = true) const;
  // Plays from the given value to the current one; the given value is applied at once.
  Tween From(bool relative = false) const;

 private:
  friend class TweenSystem;
  Tween(uint32_t slot, uint32_t generation) : TweenSettings<Tween>(slot, generation) {}
};

// A timeline of tweens and callbacks, played as one tween. Build it before its first step (it
// starts on the next tween step after creation); additions after that are ignored. A tween's
// delay, loops and From() must be set before it is added; its delay becomes a gap before it,
// endless loops play once. The timeline itself plays linearly (SetEase has no effect on it).
// Callbacks inserted at a time run as the play head passes them, both ways in a yoyo.
class Sequence : public TweenSettings<Sequence> {
 public:
  Sequence() = default;

  // At the end of the timeline.
  Sequence Append(const TweenHandle& tween) const;
  // At the same time as the element added last.
  Sequence Join(const TweenHandle& tween) const;
  // At the start; everything else moves later by the tween's length.
  Sequence Prepend(const TweenHandle& tween) const;
  Sequence Insert(float atTime, const TweenHandle& tween) const;
  Sequence AppendInterval(float seconds) const;
  Sequence PrependInterval(float seconds) const;
  Sequence AppendCallback(std::function<void()> callback) const;
  Sequence PrependCallback(std::function<void()> callback) const;
  Sequence InsertCallback(float atTime, std::function<void()> callback) const;

 private:
  friend class TweenSystem;
  Sequence(uint32_t slot, uint32_t generation) : TweenSettings<Sequence>(slot, generation) {}
};

}  // namespace engine
