/*
 * Stateless helpers for bounds tests, random values, child removal, routines, angles, number text
 * and byte order. Each works from its arguments alone, except that RandomGaussian draws from the
 * caller's generator when one is given and so advances it.
 */
#include "foundation/util/orvale_utils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/math/mathf.h"
#include "platform/store/format.h"

namespace tervane::Orvale {

// Strict comparisons, so a point on an edge counts as inside.
bool Utils::Outside(engine::Vector2 point, engine::Vector2 bottomLeft, engine::Vector2 topRight) {
  return point.y > topRight.y || point.x < bottomLeft.x || point.x > topRight.x ||
         point.y < bottomLeft.y;
}

float Utils::RandomGaussian(float minValue, float maxValue, float standardDeviation,
                            engine::Rng* generator) {
  if (minValue > maxValue) throw std::invalid_argument("RandomGaussian: minValue > maxValue");
  engine::Rng own;
  engine::Rng& rng = generator ? *generator : own;
  // Uniform in [0, 1).
  double u1 = rng.NextUInt() / 4294967296.0;
  double u2 = rng.NextUInt() / 4294967296.0;
  // Box-Muller transform: two uniform draws make one normal value. Taking 1 - u1 shifts the range
  // to (0, 1], which keeps log away from zero.
  double g = std::sqrt(-2.0 * std::log(1.0 - u1)) * std::sin(2.0 * std::numbers::pi * (1.0 - u2));
  double mean = minValue + (maxValue - minValue) / 2.0;
  double value = mean + g * standardDeviation;
  return std::clamp(static_cast<float>(value), minValue, maxValue);
}

void Utils::DestroyAllChildren(engine::Transform* transform) {
  if (!transform) return;
  // Destruction is deferred, so the child list does not shrink under this loop.
  for (engine::Transform* child : transform->children()) engine::Destroy(child->gameObject());
}

// The handles come back in the order of the routines. The component must not be null.
std::vector<engine::RoutineHandle> Utils::WaitAll(engine::Component* component,
                                                  std::vector<engine::Routine> routines) {
  std::vector<engine::RoutineHandle> handles;
  handles.reserve(routines.size());
  for (auto& routine : routines) handles.push_back(component->StartRoutine(std::move(routine)));
  return handles;
}

engine::Vector2 Utils::RotateVector2(engine::Vector2 v, float degrees) {
  float radians = degrees * engine::Mathf::Deg2Rad;
  float c = std::cos(radians);
  float s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Rounding up first gives zero or less, and one turn is then added to negatives: 370 becomes -350,
// then 10; -90 stays, then becomes 270; 360 gives 0 directly.
float Utils::Clamp0360(float angle) {
  float result = angle - std::ceil(angle / 360.0f) * 360.0f;
  if (result < 0) result += 360.0f;
  return result;
}

std::string Utils::NumberToKMB(int64_t num) {
  struct Unit {
    uint64_t size;
    const char* letter;
  };
  static constexpr Unit kUnits[] = {
      {1'000'000'000'000ULL, "T"}, {1'000'000'000ULL, "B"}, {1'000'000ULL, "M"}, {1'000ULL, "K"}};
  // The magnitude as unsigned, so the smallest int64 does not overflow.
  uint64_t magnitude = num < 0 ? 0ULL - static_cast<uint64_t>(num) : static_cast<uint64_t>(num);
  // Largest unit first, and a unit is used only from ten of it upwards, so 9,999,999 misses M and
  // gives "9999K". The division drops the remainder and keeps the sign.
  for (const Unit& unit : kUnits)
    if (unit.size * 10 <= magnitude)
      return std::to_string(num / static_cast<int64_t>(unit.size)) + unit.letter;
  return std::to_string(num);
}

std::string Utils::NumberToKMBWithDot(float n) {
  static constexpr const char* kSuffixes[] = {"", "K", "M", "B", "T", "AA", "BB", "CC", "DD", "EE"};
  if (n <= 0) return "0";
  int k = static_cast<int>(std::floor(std::log10(n))) / 3;
  // Values below 1 have a negative logarithm and stay without a suffix; values past the last
  // suffix keep it and just show a larger number.
  k = std::clamp(k, 0, 9);
  float scaled = n / std::pow(10.0f, static_cast<float>(3 * k));
  return engine::FormatOptionalDecimals(scaled, 2) + kSuffixes[k];
}

// Shifting the unsigned value makes the order independent of the machine: 258 gives 0, 0, 1, 2.
std::vector<uint8_t> Utils::GetBytes(int value) {
  auto u = static_cast<uint32_t>(value);
  return {static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u)};
}

int Utils::GetInt(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 4) throw std::invalid_argument("GetInt needs four bytes");
  // The reversed copy read little-endian: the last four bytes, most significant first.
  std::vector<uint8_t> reversed(bytes.rbegin(), bytes.rend());
  uint32_t u = static_cast<uint32_t>(reversed[0]) | static_cast<uint32_t>(reversed[1]) << 8 |
               static_cast<uint32_t>(reversed[2]) << 16 | static_cast<uint32_t>(reversed[3]) << 24;
  return static_cast<int>(u);
}

}  // namespace tervane::Orvale
