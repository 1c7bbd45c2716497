#include "platform/tween/transform_tweens.h"

#include "platform/tween/tween_system.h"
#include "platform/tween/tweens.h"

namespace engine {

using namespace tween_detail;

namespace {

constexpr uint8_t kAllAxes = 7;
constexpr uint32_t kNone = ~0u;

uint32_t Make(Transform* t, Kind kind, Channel channel, const float* end, int components,
              float duration, uint8_t axisMask = kAllAxes, RotateMode mode = RotateMode::Fast) {
  if (!IsAlive(t)) return kNone;
  TweenSystem& s = TweenSystem::Get();
  const uint32_t slot = s.Allocate(kind, duration);
  Hot& h = s.HotAt(slot);
  h.pointer = t;
  h.channel = channel;
  h.axisMask = axisMask;
  h.rotateMode = mode;
  h.components = static_cast<uint8_t>(components);
  for (int i = 0; i < components; ++i) h.end[i] = end[i];
  Cold& c = s.ColdAt(slot);
  c.target = static_cast<const void*>(t);
  c.lifeHold = t->lifeToken();
  h.life = c.lifeHold.get();
  return slot;
}

Tween Handle(uint32_t slot) {
  return slot == kNone ? Tween() : TweenSystem::Instance().MakeHandle(slot);
}

Tween MakeVec(Transform* t, Channel channel, const Vector3& v, float duration,
              uint8_t axisMask = kAllAxes, RotateMode mode = RotateMode::Fast) {
  const float end[3] = {v.x, v.y, v.z};
  return Handle(Make(t, Kind::Transform, channel, end, 3, duration, axisMask, mode));
}

Tween MakeAxis(Transform* t, Channel channel, int axis, float value, float duration) {
  Vector3 v(0);
  v[axis] = value;
  return MakeVec(t, channel, v, duration, static_cast<uint8_t>(1u << axis));
}

Tween MakeQuat(Transform* t, Channel channel, const Quaternion& q, float duration) {
  const float end[4] = {q.x, q.y, q.z, q.w};
  return Handle(Make(t, Kind::Transform, channel, end, 4, duration));
}

Tween MakePunch(Transform* t, Channel channel, const Vector3& punch, float duration, int vibrato,
                float elasticity) {
  const float end[3] = {punch.x, punch.y, punch.z};
  const uint32_t slot = Make(t, Kind::Punch, channel, end, 3, duration);
  if (slot == kNone) return {};
  TweenSystem& s = TweenSystem::Instance();
  s.HotAt(slot).ease = Ease::Linear;
  Cold& c = s.ColdAt(slot);
  c.vibrato = vibrato > 0 ? vibrato : 1;
  c.elasticity = elasticity < 0 ? 0 : (elasticity > 1 ? 1 : elasticity);
  return Handle(slot);
}

Tween MakeShake(Transform* t, Channel channel, const Vector3& strength, float duration, int vibrato,
                float randomness, bool fadeOut) {
  const float end[3] = {strength.x, strength.y, strength.z};
  const uint32_t slot = Make(t, Kind::Shake, channel, end, 3, duration);
  if (slot == kNone) return {};
  TweenSystem& s = TweenSystem::Instance();
  s.HotAt(slot).ease = Ease::Linear;
  Cold& c = s.ColdAt(slot);
  c.vibrato = vibrato > 0 ? vibrato : 1;
  c.randomness = randomness < 0 ? 0 : (randomness > 180 ? 180 : randomness);
  c.fadeOut = fadeOut;
  return Handle(slot);
}

}  // namespace

Tween DOMove(Transform* t, const Vector3& to, float duration) {
  return MakeVec(t, Channel::Position, to, duration);
}
Tween DOMoveX(Transform* t, float to, float duration) {
  return MakeAxis(t, Channel::Position, 0, to, duration);
}
Tween DOMoveY(Transform* t, float to, float duration) {
  return MakeAxis(t, Channel::Position, 1, to, duration);
}
Tween DOMoveZ(Transform* t, float to, float duration) {
  return MakeAxis(t, Channel::Position, 2, to, duration);
}
Tween DOLocalMove(Transform* t, const Vector3& to, float duration) {
  return MakeVec(t, Channel::LocalPosition, to, duration);
}
Tween DOLocalMoveX(Transform* t, float to, float duration) {
  return MakeAxis(t, Channel::LocalPosition, 0, to, duration);
}
Tween DOLocalMoveY(Transform* t, float to, float duration) {
  return MakeAxis(t, Channel::LocalPosition, 1, to, duration);
}
Tween DOLocalMoveZ(Transform* t, float to, float duration) {
  return MakeAxis(t, Channel::LocalPosition, 2, to, duration);
}

Tween DORotate(Transform* t, const Vector3& toEuler, float duration, RotateMode mode) {
  return MakeVec(t, Channel::Euler, toEuler, duration, kAllAxes, mode);
}
Tween DOLocalRotate(Transform* t, const Vector3& toEuler, float duration, RotateMode mode) {
  return MakeVec(t, Channel::LocalEuler, toEuler, duration, kAllAxes, mode);
}
Tween DORotateQuaternion(Transform* t, const Quaternion& to, float duration) {
  return MakeQuat(t, Channel::Rotation, to, duration);
}
Tween DOLocalRotateQuaternion(Transform* t, const Quaternion& to, float duration) {
  return MakeQuat(t, Channel::LocalRotation, to, duration);
}

Tween DOScale(Transform* t, const Vector3& to, float duration) {
  return MakeVec(t, Channel::LocalScale, to, duration);
}
Tween DOScale(Transform* t, float to, float duration) {
  return MakeVec(t, Channel::LocalScale, Vector3(to), duration);
}
Tween DOScaleX(Transform* t, float to, float duration) {
  return MakeAxis(t, Channel::LocalScale, 0, to, duration);
}
Tween DOScaleY(Transform* t, float to, float duration) {
  return MakeAxis(t, Channel::LocalScale, 1, to, duration);
}
Tween DOScaleZ(Transform* t, float to, float duration) {
  return MakeAxis(t, Channel::LocalScale, 2, to, duration);
}

Tween DOPunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato,
                      float elasticity) {
  return MakePunch(t, Channel::LocalPosition, punch, duration, vibrato, elasticity);
}
Tween DOPunchScale(Transform* t, const Vector3& punch, float duration, int vibrato,
                   float elasticity) {
  return MakePunch(t, Channel::LocalScale, punch, duration, vibrato, elasticity);
}
Tween DOPunchRotation(Transform* t, const Vector3& punchEuler, float duration, int vibrato,
                      float elasticity) {
  return MakePunch(t, Channel::LocalEuler, punchEuler, duration, vibrato, elasticity);
}

Tween DOShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato,
                      float randomness, bool fadeOut) {
  return MakeShake(t, Channel::LocalPosition, strength, duration, vibrato, randomness, fadeOut);
}
Tween DOShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness,
                      bool fadeOut) {
  return MakeShake(t, Channel::LocalPosition, Vector3(strength), duration, vibrato, randomness,
                   fadeOut);
}
Tween DOShakeScale(Transform* t, float duration, float strength, int vibrato, float randomness,
                   bool fadeOut) {
  return MakeShake(t, Channel::LocalScale, Vector3(strength), duration, vibrato, randomness,
                   fadeOut);
}
Tween DOShakeRotation(Transform* t, float duration, const Vector3& strengthEuler, int vibrato,
                      float randomness, bool fadeOut) {
  return MakeShake(t, Channel::LocalEuler, strengthEuler, duration, vibrato, randomness, fadeOut);
}

int DOKill(Transform* t, bool complete) {
  return t ? Tweens::Kill(static_cast<const void*>(t), complete) : 0;
}

}  // namespace engine
