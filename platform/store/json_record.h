#pragma once
// Plain records to and from JSON through their field lists, keys in Fields() order.
//
// Reading is forgiving, so an old or hand-edited file still loads: absent keys keep the record's
// values, unknown keys are ignored, a value of the wrong JSON type (a string for an int, a
// fraction for an int, a number for a bool) keeps the record's value. Text that is not JSON
// (nesting deeper than the limits allow included), or whose root is not an object, is logged and
// leaves the record untouched; lists longer than the limits allow are cut, with one log line.
// Nothing throws.
//
// Shapes: Color {"r","g","b","a"}; Vector2 {"x","y"}; Vector3 {"x","y","z"}; Vector4 and
// Quaternion {"x","y","z","w"}; enums as ints; nested records as objects; lists as arrays;
// handles are written as null and skipped on read; curves {"keys":[{"time","value","inTangent",
// "outTangent"}]}, replaced whole on read and sorted by time. Floats are written in their
// shortest round-trip form (0.1f is "0.1"); JSON has no infinities, so non-finite values are
// written as the strings "Infinity", "-Infinity" and "NaN" (and read back from them). A list
// read from JSON takes the JSON's length; elements that were already in the list are
// overwritten in place, new ones start from their defaults.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/fields.h"
#include "platform/store/json_parse.h"

namespace engine {

namespace json_detail {

using FieldsFn = void (*)(void* record, FieldVisitor& visitor);

std::string Write(void* record, FieldsFn fields, bool pretty);
bool Read(std::string_view text, void* record, FieldsFn fields, const JsonLimits& limits);

template <class T>
void CallFields(void* record, FieldVisitor& visitor) {
  static_cast<T*>(record)->Fields(visitor);
}

template <class T>
struct ItemsRecord {
  std::vector<T>* items;
  void Fields(FieldVisitor& v) { v("Items", *items); }
};

}  // namespace json_detail

class JsonUtility {
 public:
  template <HasFields T>
  static std::string ToJson(T& record, bool pretty = false) {
    return json_detail::Write(&record, &json_detail::CallFields<T>, pretty);
  }

  // False (and a log line) for invalid JSON; the record is then as it was.
  template <HasFields T>
  static bool FromJsonOverwrite(std::string_view text, T& record, const JsonLimits& limits = {}) {
    return json_detail::Read(text, &record, &json_detail::CallFields<T>, limits);
  }

  // A default record overwritten from the text (still the default when the text is invalid).
  template <HasFields T>
  static T FromJson(std::string_view text) {
    T record{};
    FromJsonOverwrite(text, record);
    return record;
  }
};

// A list as a top-level record: {"Items": [...]}.
class JsonArrays {
 public:
  template <class T>
  static std::string ToJson(std::vector<T>& items, bool pretty = false) {
    json_detail::ItemsRecord<T> wrapper{&items};
    return JsonUtility::ToJson(wrapper, pretty);
  }

  // Empty when the text is invalid or has no "Items".
  template <class T>
  static std::vector<T> FromJson(std::string_view text) {
    std::vector<T> items;
    json_detail::ItemsRecord<T> wrapper{&items};
    if (!JsonUtility::FromJsonOverwrite(text, wrapper)) items.clear();
    return items;
  }
};

}  // namespace engine
