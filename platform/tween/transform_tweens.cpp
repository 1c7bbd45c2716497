/*
 * Builds tweens that drive a Transform. The public creators choose a channel and pass through
 * small helpers down to Make, which takes a slot from TweenSystem and fills its Hot, Ext and Cold
 * parts; Handle then wraps the slot for the caller. When the transform is null or dead, kNone
 * travels back up the same path and comes out as an empty Tween. Only end values are stored here,
 * not the value the tween starts from.
 */
#include "platform/tween/transform_tweens.h"

#include "platform/tween/tween_system.h"
#include "platform/tween/tweens.h"

namespace engine {

using namespace tween_detail;

namespace {

// Bits 0, 1 and 2 stand for x, y and z.
constexpr uint8_t kAllAxes = 7;
// Marks "no slot" and must be tested before a slot is used as an index.
constexpr uint32_t kNone = ~0u;

// Fills the fields shared by all transform tweens. `end` must hold at least `components` floats: 3
// for vectors and Euler angles, 4 for quaternions.
uint32_t Make(Transform* t, Kind kind, Channel channel, const float* end, int components,
              float duration, uint8_t axisMask = kAllAxes, RotateMode mode = RotateMode::Fast) {
  // Comes before Allocate, so a dead transform takes up no slot, and before lifeToken(), which
  // needs a live object.
  if (!IsAlive(t)) return kNone;
  TweenSystem& s = TweenSystem::Get();
  const uint32_t slot = s.Allocate(kind, duration);
  Hot& h = s.HotAt(slot);
  h.pointer = t;  // also the target
  h.components = static_cast<uint8_t>(components);
  Ext& x = s.ExtAt(slot);
  x.channel = channel;
  x.axisMask = axisMask;
  x.rotateMode = mode;
  for (int i = 0; i < components; ++i) x.end[i] = end[i];
  Cold& c = s.ColdAt(slot);
  // Cold holds the token and Hot keeps the bare pointer to it, so the two must be set together;
  // replacing lifeHold alone could leave h.life dangling.
  c.lifeHold = t->lifeToken();
  h.life = c.lifeHold.get();
  return slot;
}

// A default Tween stands in for kNone, so callers can chain settings on the result without testing
// it.
Tween Handle(uint32_t slot) {
  return slot == kNone ? Tween() : TweenSystem::Instance().MakeHandle(slot);
}

Tween MakeVec(Transform* t, Channel channel, const Vector3& v, float duration,
              uint8_t axisMask = kAllAxes, RotateMode mode = RotateMode::Fast) {
  const float end[3] = {v.x, v.y, v.z};
  return Handle(Make(t, Kind::Transform, channel, end, 3, duration, axisMask, mode));
}

// Moves a single axis. The other two components are zero filler, and the mask tells which one was
// given: TweenMoveY to 5 stores the end (0, 5, 0) with mask 2.
Tween MakeAxis(Transform* t, Channel channel, int axis, float value, float duration) {
  Vector3 v(0);
  v[axis] = value;
  return MakeVec(t, channel, v, duration, static_cast<uint8_t>(1u << axis));
}

// Stores four components in the order x, y, z, w; the axis mask and rotate mode stay at their
// defaults.
Tween MakeQuat(Transform* t, Channel channel, const Quaternion& q, float duration) {
  const float end[4] = {q.x, q.y, q.z, q.w};
  return Handle(Make(t, Kind::Transform, channel, end, 4, duration));
}

// Punches and shakes run linear unless an ease is set, and swing at least once.
uint32_t MakeSwing(Transform* t, Kind kind, Channel channel, const Vector3& v, float duration,
                   int vibrato) {
  const float end[3] = {v.x, v.y, v.z};
  const uint32_t slot = Make(t, kind, channel, end, 3, duration);
  if (slot == kNone) return kNone;
  TweenSystem& s = TweenSystem::Instance();
  // Replaces the ease the slot came with. A SetEase on the returned handle comes later and so
  // still wins.
  s.HotAt(slot).ease = Ease::Linear;
  // Zero and negative counts become 1.
  s.ColdAt(slot).vibrato = vibrato > 0 ? vibrato : 1;
  return slot;
}

// Adds the elasticity to a swing slot, clamped to 0..1, so 1.5 is stored as 1. The slot is tested
// first because kNone is no valid index for ColdAt.
Tween MakePunch(Transform* t, Channel channel, const Vector3& punch, float duration, int vibrato,
                float elasticity) {
  const uint32_t slot = MakeSwing(t, Kind::Punch, channel, punch, duration, vibrato);
  if (slot == kNone) return {};
  Cold& c = TweenSystem::Instance().ColdAt(slot);
  c.elasticity = elasticity < 0 ? 0 : (elasticity > 1 ? 1 : elasticity);
  return Handle(slot);
}

Tween MakeShake(Transform* t, Channel channel, const Vector3& strength, float duration, int vibrato,
                float randomness, bool fadeOut) {
  const uint32_t slot = MakeSwing(t, Kind::Shake, channel, strength, duration, vibrato);
  if (slot == kNone) return {};
  Cold& c = TweenSystem::Instance().ColdAt(slot);
  // An angle in degrees, held to 0..180: 270 is stored as 180.
  c.randomness = randomness < 0 ? 0 : (randomness > 180 ? 180 : randomness);
  c.fadeOut = fadeOut;
  return Handle(slot);
}

}  // namespace

// The TweenMove functions use the Position channel; the TweenLocalMove ones below take the same
// arguments but use LocalPosition.
Tween TweenMove(Transform* t, const Vector3& to, float duration) {
  return MakeVec(t, Channel::Position, to, duration);
}
Tween TweenMoveX(Transform* t, float to, float duration) {
  return MakeAxis(t, Channel::Position, 0, to, duration);
}
Tween TweenMoveY(Transform* t, float to, float duration) {
  return MakeAxis(t, Channel::Position, 1, to, duration);
}
Tween TweenMoveZ(Transform* t, float to, float duration) {
  return MakeAxis(t, Channel::Position, 2, to, duration);
}
Tween TweenLocalMove(Transform* t, const Vector3& to, float duration) {
  return MakeVec(t, Channel::LocalPosition, to, duration);
}
Tween TweenLocalMoveX(Transform* t, float to, float duration) {
  return MakeAxis(t, Channel::LocalPosition, 0, to, duration);
}
Tween TweenLocalMoveY(Transform* t, float to, float duration) {
  return MakeAxis(t, Channel::LocalPosition, 1, to, duration);
}
Tween TweenLocalMoveZ(Transform* t, float to, float duration) {
  return MakeAxis(t, Channel::LocalPosition, 2, to, duration);
}

Tween TweenRotate(Transform* t, const Vector3& toEuler, float duration, RotateMode mode) {
  // kAllAxes is written out just to reach the mode parameter behind it.
  return MakeVec(t, Channel::Euler, toEuler, duration, kAllAxes, mode);
}
Tween TweenLocalRotate(Transform* t, const Vector3& toEuler, float duration, RotateMode mode) {
  return MakeVec(t, Channel::LocalEuler, toEuler, duration, kAllAxes, mode);
}
// Takes no RotateMode, unlike the Euler versions.
Tween TweenRotateQuaternion(Transform* t, const Quaternion& to, float duration) {
  return MakeQuat(t, Channel::Rotation, to, duration);
}
Tween TweenLocalRotateQuaternion(Transform* t, const Quaternion& to, float duration) {
  return MakeQuat(t, Channel::LocalRotation, to, duration);
}

Tween TweenScale(Transform* t, const Vector3& to, float duration) {
  return MakeVec(t, Channel::LocalScale, to, duration);
}
// One number serves as the end for x, y and z alike, with all axes in the mask.
Tween TweenScale(Transform* t, float to, float duration) {
  return MakeVec(t, Channel::LocalScale, Vector3(to), duration);
}
Tween TweenScaleX(Transform* t, float to, float duration) {
  return MakeAxis(t, Channel::LocalScale, 0, to, duration);
}
Tween TweenScaleY(Transform* t, float to, float duration) {
  return MakeAxis(t, Channel::LocalScale, 1, to, duration);
}
Tween TweenScaleZ(Transform* t, float to, float duration) {
  return MakeAxis(t, Channel::LocalScale, 2, to, duration);
}

// Works on LocalPosition, not on the Position channel that TweenMove uses.
Tween TweenPunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato,
                         float elasticity) {
  return MakePunch(t, Channel::LocalPosition, punch, duration, vibrato, elasticity);
}
Tween TweenPunchScale(Transform* t, const Vector3& punch, float duration, int vibrato,
                      float elasticity) {
  return MakePunch(t, Channel::LocalScale, punch, duration, vibrato, elasticity);
}
// The punch is an Euler offset on LocalEuler, so it is stored as three components, not as a
// quaternion.
Tween TweenPunchRotation(Transform* t, const Vector3& punchEuler, float duration, int vibrato,
                         float elasticity) {
  return MakePunch(t, Channel::LocalEuler, punchEuler, duration, vibrato, elasticity);
}

// The public shake functions take duration before strength, while MakeShake takes strength first;
// keep this swap in mind when adding one.
Tween TweenShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato,
                         float randomness, bool fadeOut) {
  return MakeShake(t, Channel::LocalPosition, strength, duration, vibrato, randomness, fadeOut);
}
Tween TweenShakePosition(Transform* t, float duration, float strength, int vibrato,
                         float randomness, bool fadeOut) {
  return MakeShake(t, Channel::LocalPosition, Vector3(strength), duration, vibrato, randomness,
                   fadeOut);
}
Tween TweenShakeScale(Transform* t, float duration, float strength, int vibrato, float randomness,
                      bool fadeOut) {
  return MakeShake(t, Channel::LocalScale, Vector3(strength), duration, vibrato, randomness,
                   fadeOut);
}
Tween TweenShakeRotation(Transform* t, float duration, const Vector3& strengthEuler, int vibrato,
                         float randomness, bool fadeOut) {
  return MakeShake(t, Channel::LocalEuler, strengthEuler, duration, vibrato, randomness, fadeOut);
}

// Matches by address: Make stored this same pointer as the target. A null transform returns 0
// without reaching Tweens::Kill, and no life check is made here.
int TweenKill(Transform* t, bool complete) {
  return t ? Tweens::Kill(static_cast<const void*>(t), complete) : 0;
}

}  // namespace engine
