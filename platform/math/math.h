#pragma once
// Everything in platform/math.
#include "platform/math/animation_curve.h"
#include "platform/math/color_math.h"
#include "platform/math/mathf.h"
#include "platform/math/matrix_math.h"
#include "platform/math/quaternion_math.h"
#include "platform/math/random.h"
#include "platform/math/types.h"
#include "platform/math/vector_math.h"
