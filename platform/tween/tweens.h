#pragma once
// Creating tweens and controlling them in bulk. The tween manager is an engine system: it steps
// every tween once per frame, after routines, and registers itself when first used.
//
// Time: tweens step with the scaled frame time (time scale 0 freezes them) unless created with
// SetUpdate(true) or while SetDefaultIgnoreTimeScale(true) is on. A tween first moves in the
// first tween step that begins after its creation (one created by a callback during a step
// waits for the next frame); one of duration 0 completes in that step, end value applied.
// Callbacks may create, kill or complete tweens, also while the manager iterates.
// Main thread only.
//
// UI values (a canvas group's alpha, an image's fill) go through getter/setter tweens with the
// component as target, so Tweens::Kill(component) finds them and they die with it:
//   Tweens::To([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 0.0f, 0.3f).SetTarget(g);
#include <functional>
#include <string_view>
#include <type_traits>

#include "platform/math/types.h"
#include "platform/tween/tween.h"

namespace engine {

namespace tween_detail {
template <class T>
inline constexpr bool kDependentFalse = false;

Tween CreateFloat(std::function<float()> getter, std::function<void(float)> setter, float end,
                  float duration);
Tween CreateFloatPointer(float* target, float end, float duration);
// components: 2, 3 or 4 (Vector2, Vector3, Vector4 and Color); quaternion: slerped.
Tween CreateVector(int components, bool quaternion, std::function<void(float*)> getter,
                   std::function<void(const float*)> setter, const float* end, float duration);

template <class T>
void Pack(const T& v, float* out) {
  if constexpr (std::is_same_v<T, Color>) {
    out[0] = v.r, out[1] = v.g, out[2] = v.b, out[3] = v.a;
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = v.w;
  } else {
    for (int i = 0; i < T::length(); ++i) out[i] = v[i];
  }
}
template <class T>
T Unpack(const float* in) {
  if constexpr (std::is_same_v<T, Color>) {
    return Color(in[0], in[1], in[2], in[3]);
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    return Quaternion(in[3], in[0], in[1], in[2]);
  } else {
    T v;
    for (int i = 0; i < T::length(); ++i) v[i] = in[i];
    return v;
  }
}
template <class T>
constexpr int ComponentsOf() {
  if constexpr (std::is_same_v<T, Color> || std::is_same_v<T, Quaternion>)
    return 4;
  else
    return T::length();
}
template <class T>
constexpr bool kIsVectorValue =
    std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4> ||
    std::is_same_v<T, Color> || std::is_same_v<T, Quaternion>;
}  // namespace tween_detail

class Tweens {
 public:
  // A value through a getter and a setter: float (or any arithmetic end), Vector2, Vector3,
  // Vector4, Color or Quaternion (slerped), chosen by the type of `end`. The start value is read
  // with the getter when the tween starts (after its delay).
  template <class Getter, class Setter, class T>
  static Tween To(Getter getter, Setter setter, const T& end, float duration) {
    using namespace tween_detail;
    if constexpr (std::is_arithmetic_v<T>) {
      return CreateFloat([g = std::move(getter)]() -> float { return static_cast<float>(g()); },
                         std::function<void(float)>(std::move(setter)), static_cast<float>(end),
                         duration);
    } else if constexpr (kIsVectorValue<T>) {
      float e[4] = {0, 0, 0, 0};
      Pack(end, e);
      return CreateVector(
          ComponentsOf<T>(), std::is_same_v<T, Quaternion>,
          [g = std::move(getter)](float* out) { Pack<T>(g(), out); },
          [s = std::move(setter)](const float* in) { s(Unpack<T>(in)); }, e, duration);
    } else {
      static_assert(kDependentFalse<T>, "Tweens::To: unsupported value type");
    }
  }

  // Writes straight to the float; its target is the pointer.
  static Tween To(float* target, float end, float duration) {
    return tween_detail::CreateFloatPointer(target, end, duration);
  }
  // A Vector2/3/4, Color or Quaternion in place; its target is the pointer.
  template <class T>
  requires tween_detail::kIsVectorValue<T>
  static Tween To(T* target, const std::type_identity_t<T>& end, float duration) {
    return To([target] { return *target; }, [target](const T& v) { *target = v; }, end, duration)
        .SetTarget(target);
  }

  // A value from `from` to `to` handed to onValue each step (no target).
  static Tween Virtual(float from, float to, float duration, std::function<void(float)> onValue);
  // Runs callback after delay seconds (it is the tween's OnComplete).
  static Tween DelayedCall(float delay, std::function<void()> callback);
  static engine::Sequence Sequence();

  // Bulk control of the tweens the manager steps (not those inside sequences). A pointer matches
  // a target or a pointer id. Each returns how many tweens it touched.
  static int Kill(int id, bool complete = false);
  static int Kill(std::string_view id, bool complete = false);
  static int Kill(const char* id, bool complete = false) {
    return Kill(std::string_view(id), complete);
  }
  static int Kill(const void* targetOrId, bool complete = false);
  static int KillAll(bool complete = false);
  static int Complete(int id);
  static int Complete(std::string_view id);
  static int Complete(const char* id) { return Complete(std::string_view(id)); }
  static int Complete(const void* targetOrId);
  static int Pause(int id);
  static int Pause(std::string_view id);
  static int Pause(const char* id) { return Pause(std::string_view(id)); }
  static int Pause(const void* targetOrId);
  static int Play(int id);
  static int Play(std::string_view id);
  static int Play(const char* id) { return Play(std::string_view(id)); }
  static int Play(const void* targetOrId);
  static int PauseAll();
  static int PlayAll();

  // An active, not yet complete tween has this id or target; alsoPlaying also wants it unpaused.
  static bool IsTweening(int id, bool alsoPlaying = false);
  static bool IsTweening(std::string_view id, bool alsoPlaying = false);
  static bool IsTweening(const char* id, bool alsoPlaying = false) {
    return IsTweening(std::string_view(id), alsoPlaying);
  }
  static bool IsTweening(const void* targetOrId, bool alsoPlaying = false);

  // Tweens and sequences the manager steps (a sequence counts once, with its tweens).
  static int ActiveCount();

  // Applies to tweens created while it is set; SetUpdate overrides it per tween.
  static void SetDefaultIgnoreTimeScale(bool ignore);
  static bool DefaultIgnoreTimeScale();
  static void SetDefaultEase(Ease ease);
  static engine::Ease DefaultEase();
};

}  // namespace engine
