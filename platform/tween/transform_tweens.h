#pragma once
// Transform tweens. Each takes the transform as its target (Tweens::Kill(transform) or
// DOKill(transform) stop them) and is killed quietly once the transform's object is destroyed.
// A null or destroyed transform gives an inactive handle.
#include "platform/core/transform.h"
#include "platform/tween/tween.h"

namespace engine {

Tween DOMove(Transform* t, const Vector3& to, float duration);
Tween DOMoveX(Transform* t, float to, float duration);
Tween DOMoveY(Transform* t, float to, float duration);
Tween DOMoveZ(Transform* t, float to, float duration);
Tween DOLocalMove(Transform* t, const Vector3& to, float duration);
Tween DOLocalMoveX(Transform* t, float to, float duration);
Tween DOLocalMoveY(Transform* t, float to, float duration);
Tween DOLocalMoveZ(Transform* t, float to, float duration);

// Euler degrees (applied Z, then X, then Y).
Tween DORotate(Transform* t, const Vector3& toEuler, float duration,
               RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform* t, const Vector3& toEuler, float duration,
                    RotateMode mode = RotateMode::Fast);
// Slerped, the short way round. Relative: the end is applied after the start rotation.
Tween DORotateQuaternion(Transform* t, const Quaternion& to, float duration);
Tween DOLocalRotateQuaternion(Transform* t, const Quaternion& to, float duration);

// Local scale.
Tween DOScale(Transform* t, const Vector3& to, float duration);
Tween DOScale(Transform* t, float to, float duration);
Tween DOScaleX(Transform* t, float to, float duration);
Tween DOScaleY(Transform* t, float to, float duration);
Tween DOScaleZ(Transform* t, float to, float duration);

// Punches swing out by `punch` from the current local value and settle back on it; vibrato is
// the number of swings, elasticity (0..1) how far they swing back past the start. Shakes jitter
// around the current local value (about `vibrato` moves per second, each turned up to
// `randomness` degrees from reversing the last, fading out if asked) and end on it. Both run
// linear unless an ease is set.
Tween DOPunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                      float elasticity = 1);
Tween DOPunchScale(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                   float elasticity = 1);
Tween DOPunchRotation(Transform* t, const Vector3& punchEuler, float duration, int vibrato = 10,
                      float elasticity = 1);
Tween DOShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
Tween DOShakePosition(Transform* t, float duration, float strength = 1, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
Tween DOShakeScale(Transform* t, float duration, float strength = 1, int vibrato = 10,
                   float randomness = 90, bool fadeOut = true);
Tween DOShakeRotation(Transform* t, float duration, const Vector3& strengthEuler, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);

// Kills (or completes and kills) every tween whose target is this transform.
int DOKill(Transform* t, bool complete = false);

}  // namespace engine
