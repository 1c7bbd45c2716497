#pragma once
// Small helpers of the in-house utility layer.
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/net/ip_and_location_data.h"
#include "foundation/net/network_helpers.h"
#include "foundation/util/utils.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"
#include "platform/math/random.h"
#include "platform/math/types.h"

namespace tervane::Orvale {

class Utils {
 public:
  static constexpr const char* kGetLocationErrorText = "GetLocation error";
  static constexpr const char* kIpLocationQuery =
      "fields=query,status,countryCode,regionName,city,timezone,offset,currency&lang=en";
  static constexpr const char* kSuccessStatus = "success";
  // Stored when no time could be read.
  static constexpr std::chrono::system_clock::time_point kSmallestDate =
      std::chrono::system_clock::time_point::min();

  static inline NetworkSettings networkSettings;
  static inline std::chrono::system_clock::time_point internetTimeResult = kSmallestDate;
  static inline std::optional<IpAndLocationData> ipAndLocationResult;

  static bool Outside(engine::Vector2 point, engine::Vector2 bottomLeft, engine::Vector2 topRight);

  template <class T>
  static bool IsNullOrEmpty(const std::vector<T>* list) {
    return list == nullptr || list->empty();
  }

  // Engine random; an empty list is out of range.
  template <class T>
  static const T& GetRandom(const std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("GetRandom of an empty list");
    return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
  }

  // Gaussian around the middle of [min, max], clamped to it; a generator of its own when none
  // is given. min > max throws std::invalid_argument.
  static float RandomGaussian(float minValue = 0.0f, float maxValue = 1.0f,
                              float standardDeviation = 1.0f, engine::Rng* generator = nullptr);

  // Deferred, as Destroy is.
  static void DestroyAllChildren(engine::Transform* transform);

  template <class T>
  static void Resize(std::vector<T>& list, int size, const T& element = T{}) {
    if (size > 0 && list.capacity() < static_cast<size_t>(size))
      list.reserve(static_cast<size_t>(size));
    tervane::Utils::Resize(list, size, element);
  }

  // Starts every routine on the component now; a routine waits for all by awaiting each handle.
  static std::vector<engine::RoutineHandle> WaitAll(engine::Component* component,
                                                    std::vector<engine::Routine> routines);

  // Counter-clockwise.
  static engine::Vector2 RotateVector2(engine::Vector2 v, float degrees);
  // Into [0, 360).
  static float Clamp0360(float angle);

  // 12345 -> "12K"; 9999 stays "9999".
  static std::string NumberToKMB(int64_t num);
  // 1500 -> "1.5K"; n <= 0 -> "0".
  static std::string NumberToKMBWithDot(float n);

  // Most significant byte first.
  static std::vector<uint8_t> GetBytes(int value);
  // Reads back what GetBytes wrote, leaving the caller's bytes as they are. Fewer than four
  // bytes throw std::invalid_argument.
  static int GetInt(const std::vector<uint8_t>& bytes);

  // Routines; start them on a component. Results land in the statics above.
  static engine::Routine GetTimeFromInternet();
  static engine::Routine GetIpAndLocation();
};

}  // namespace tervane::Orvale
