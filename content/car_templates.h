#pragma once
#include <string>
#include <vector>

namespace tervane::content {

// What a player is promised of each catalogue car: the time it needs from rest to 100 km/h on
// flat asphalt at full throttle, built by the car builder as the modes build it.
struct CarPromise {
  std::string id;
  float zeroTo100Seconds;
};

// The catalogue's cars in shop order; "car_9" is the free starting car.
const std::vector<CarPromise>& CarPromises();

void RegisterCarTemplates();

}  // namespace tervane::content
