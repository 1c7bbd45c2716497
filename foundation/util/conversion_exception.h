#pragma once
#include <stdexcept>
#include <string>

namespace tervane::Velmora::AssetManagement {

// A loaded result is not of the kind the caller asked for.
class ConversionException : public std::runtime_error {
 public:
  explicit ConversionException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tervane::Velmora::AssetManagement
