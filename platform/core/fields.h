#pragma once
// Field lists: a type lists its fields once, in declaration order, and that one list serves
// cloning and handle remapping, JSON records, templates written as data and the tuning panel.
//
//   struct CarData {
//     int id = 0;
//     std::vector<int> owned;
//     void Fields(engine::FieldVisitor& v) {
//       v("id", id);
//       v("owned", owned);
//     }
//   };
// One field a statement, so that a list reads (and diffs) like the declarations it mirrors.
#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math/types.h"

namespace engine {

class RefBase;
class AnimationCurve;
class FieldVisitor;

template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) {
  t.Fields(v);
};

template <class T>
void VisitField(FieldVisitor& v, const char* name, T& value);

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Value(const char* name, bool& v) = 0;
  virtual void Value(const char* name, int& v) = 0;
  virtual void Value(const char* name, int64_t& v) = 0;
  virtual void Value(const char* name, float& v) = 0;
  virtual void Value(const char* name, double& v) = 0;
  virtual void Value(const char* name, std::string& v) = 0;
  virtual void Value(const char* name, Vector2& v) = 0;
  virtual void Value(const char* name, Vector3& v) = 0;
  virtual void Value(const char* name, Vector4& v) = 0;
  virtual void Value(const char* name, Quaternion& v) = 0;
  virtual void Value(const char* name, Color& v) = 0;
  // Visitors that do not know curves or handles skip them.
  virtual void Value(const char*, AnimationCurve&) {}
  virtual void Ref(const char*, RefBase&) {}

  // A nested record; false skips it (a reader without that key).
  virtual bool BeginObject(const char* name) = 0;
  virtual void EndObject() = 0;
  // A list: gets the current size, returns the size to use (readers resize).
  virtual size_t BeginArray(const char* name, size_t size) = 0;
  virtual void EndArray() = 0;
  // Visitors that only read values (writers, cloners) say so; readers resize lists.
  virtual bool Reads() const { return false; }

  template <class T>
  FieldVisitor& operator()(const char* name, T& value) {
    VisitField(*this, name, value);
    return *this;
  }
};

template <class T>
struct IsStdVector : std::false_type {};
template <class E, class A>
struct IsStdVector<std::vector<E, A>> : std::true_type {};
template <class T>
struct IsStdArray : std::false_type {};
template <class E, size_t N>
struct IsStdArray<std::array<E, N>> : std::true_type {};

template <class T>
void VisitField(FieldVisitor& v, const char* name, T& value) {
  if constexpr (std::is_enum_v<T>) {
    int raw = static_cast<int>(value);
    v.Value(name, raw);
    value = static_cast<T>(raw);
  } else if constexpr (std::is_base_of_v<RefBase, T>) {
    v.Ref(name, value);
  } else if constexpr (IsStdVector<T>::value) {
    static_assert(!std::is_same_v<T, std::vector<bool>>, "use std::vector<char> for flags");
    size_t n = v.BeginArray(name, value.size());
    if (n != value.size()) value.resize(n);
    for (auto& element : value) VisitField(v, nullptr, element);
    v.EndArray();
  } else if constexpr (IsStdArray<T>::value) {
    v.BeginArray(name, value.size());
    for (auto& element : value) VisitField(v, nullptr, element);
    v.EndArray();
  } else if constexpr (HasFields<T>) {
    if (v.BeginObject(name)) {
      value.Fields(v);
      v.EndObject();
    }
  } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, uint8_t>) {
    int raw = value;
    v.Value(name, raw);
    value = static_cast<T>(raw);
  } else {
    v.Value(name, value);
  }
}

}  // namespace engine
