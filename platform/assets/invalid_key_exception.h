#pragma once
// Thrown (or carried by a failed load) when a key names nothing in the catalogue.
#include <stdexcept>
#include <string>

namespace engine {

class InvalidKeyException : public std::runtime_error {
 public:
  static constexpr const char* kDefaultText = "No location of type {1} found for key '{0}'.";

  explicit InvalidKeyException(const std::string& message) : std::runtime_error(message) {}
  InvalidKeyException(const std::string& key, const std::string& typeName)
      : std::runtime_error(Describe(key, typeName)), key_(key) {}

  const std::string& key() const { return key_; }

 private:
  static std::string Describe(const std::string& key, const std::string& typeName) {
    std::string text = kDefaultText;
    text.replace(text.find("{1}"), 3, typeName);
    text.replace(text.find("{0}"), 3, key);
    return text;
  }
  std::string key_;
};

}  // namespace engine
