#pragma once
// A list as JSON: an object whose one key "Items" holds it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/json_record.h"

namespace tervane {

class JsonUtilityArrays {
 public:
  template <class T>
  static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false) {
    std::vector<T> items = array;  // the writer visits through non-const field lists
    return engine::JsonArrays::ToJson(items, prettyPrint);
  }
  template <class T>
  static std::vector<T> FromJson(std::string_view json) {
    return engine::JsonArrays::FromJson<T>(json);
  }
};

}  // namespace tervane
