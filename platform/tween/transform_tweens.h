#pragma once
// Transform tweens. Each takes the transform as its target (Tweens::Kill(transform) or
// TweenKill(transform) stop them) and is killed quietly once the transform's object is destroyed.
// A null or destroyed transform gives an inactive handle.
#include "platform/core/transform.h"
#include "platform/tween/tween.h"

namespace engine {

Tween TweenMove(Transform* t, const Vector3& to, float duration);
Tween TweenMoveX(Transform* t, float to, float duration);
Tween TweenMoveY(Transform* t, float to, float duration);
Tween TweenMoveZ(Transform* t, float to, float duration);
Tween TweenLocalMove(Transform* t, const Vector3& to, float duration);
Tween TweenLocalMoveX(Transform* t, float to, float duration);
Tween TweenLocalMoveY(Transform* t, float to, float duration);
Tween TweenLocalMoveZ(Transform* t, float to, float duration);

// Euler degrees (applied Z, then X, then Y).
Tween TweenRotate(Transform* t, const Vector3& toEuler, float duration,
                  RotateMode mode = RotateMode::Fast);
Tween TweenLocalRotate(Transform* t, const Vector3& toEuler, float duration,
                       RotateMode mode = RotateMode::Fast);
// Slerped, the short way round. Relative: the end is applied after the start rotation.
Tween TweenRotateQuaternion(Transform* t, const Quaternion& to, float duration);
Tween TweenLocalRotateQuaternion(Transform* t, const Quaternion& to, float duration);

// Local scale.
Tween TweenScale(Transform* t, const Vector3& to, float duration);
Tween TweenScale(Transform* t, float to, float duration);
Tween TweenScaleX(Transform* t, float to, float duration);
Tween TweenScaleY(Transform* t, float to, float duration);
Tween TweenScaleZ(Transform* t, float to, float duration);

// Punches swing out by `punch` from the current local value and settle back on it; vibrato is
// the number of swings, elasticity (0..1) how far they swing back past the start. Shakes jitter
// around the current local value (about `vibrato` moves per second, each turned up to
// `randomness` degrees from reversing the last, fading out if asked) and end on it. Both run
// linear unless an ease is set.
Tween TweenPunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                         float elasticity = 1);
Tween TweenPunchScale(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                      float elasticity = 1);
Tween TweenPunchRotation(Transform* t, const Vector3& punchEuler, float duration, int vibrato = 10,
                         float elasticity = 1);
Tween TweenShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                         float randomness = 90, bool fadeOut = true);
Tween TweenShakePosition(Transform* t, float duration, float strength = 1, int vibrato = 10,
                         float randomness = 90, bool fadeOut = true);
Tween TweenShakeScale(Transform* t, float duration, float strength = 1, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
Tween TweenShakeRotation(Transform* t, float duration, const Vector3& strengthEuler,
                         int vibrato = 10, float randomness = 90, bool fadeOut = true);

// Kills (or completes and kills) every tween whose target is this transform.
int TweenKill(Transform* t, bool complete = false);

}  // namespace engine
