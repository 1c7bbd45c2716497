/*
 * Converts a record to JSON text and back by letting the record's field list drive a visitor.
 * Write passes the list a JsonWriter, which builds an ordered tree that DumpJson prints. Read lets
 * ParseJson build a tree keyed by name, checks that its root is an object, and only then passes
 * the list a JsonReader. Both visitors keep a stack of open containers whose top receives or
 * supplies the next value, so the Begin and End calls must pair up for fields to land in the right
 * place.
 */
#include "platform/store/json_record.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/math/animation_curve.h"
#include "platform/store/format.h"
#include "platform/store/json_parse.h"
#include "platform/store/json_text.h"

namespace engine {
namespace {

// Written in field order; read from a tree keyed by name.
using Json = nlohmann::ordered_json;
using ReadJson = nlohmann::json;

// JSON has no infinities (a step tangent is one), so non-finite values travel as strings.
Json NonFinite(double v) {
  // NaN has to be tested first: it compares false with 0, so the next line would turn it into
  // "Infinity".
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Infinity" : "Infinity";
}

// A plain cast to double would expose the float's rounding error: 0.1f would print as
// 0.10000000149011612. Hence the float overload widens through WidenShortest, while doubles go in
// as they are.
Json Number(float v) { return std::isfinite(v) ? Json(WidenShortest(v)) : NonFinite(v); }
Json Number(double v) { return std::isfinite(v) ? Json(v) : NonFinite(v); }

// Accepts a JSON number or exactly one of the three strings NonFinite writes; other strings, even
// "1.5", are refused. `out` is written only when the result is true, so callers can pass the field
// itself.
bool ReadNumber(const ReadJson* j, double& out) {
  if (!j) return false;
  if (j->is_number()) {
    // Integers count as numbers here, so a hand-written 2 is fine for a float or double field.
    out = j->get<double>();
    return true;
  }
  if (!j->is_string()) return false;
  const std::string& s = j->get_ref<const std::string&>();
  if (s == "Infinity") {
    out = std::numeric_limits<double>::infinity();
  } else if (s == "-Infinity") {
    out = -std::numeric_limits<double>::infinity();
  } else if (s == "NaN") {
    out = std::numeric_limits<double>::quiet_NaN();
  } else {
    return false;
  }
  return true;
}

bool ReadFloat(const ReadJson* j, float& out) {
  // Reads into a local double first, so that the range check comes before the caller's float is
  // involved.
  double d = 0;
  if (!ReadNumber(j, d)) return false;
  // Out of float range is bad data, not infinity.
  return NarrowFloat(d, out);
}

// The result of ReadFloat is dropped on purpose: each component stands alone, so {"x":1} changes x
// of a vector and leaves its y as it was.
void ReadMember(const ReadJson& object, const char* key, float& out) {
  auto it = object.find(key);
  if (it != object.end()) ReadFloat(&*it, out);
}

// Builds the tree in the order the fields arrive. The bottom of the stack is the caller's root,
// which must outlive the writer and already be an object or an array for Put to work as described
// there.
class JsonWriter final : public FieldVisitor {
 public:
  using FieldVisitor::Value;
  explicit JsonWriter(Json& root) { stack_.push_back(&root); }

  void Value(const char* name, bool& v) override { Put(name, v); }
  void Value(const char* name, int& v) override { Put(name, v); }
  void Value(const char* name, int64_t& v) override { Put(name, v); }
  void Value(const char* name, float& v) override { Put(name, Number(v)); }
  void Value(const char* name, double& v) override { Put(name, Number(v)); }
  void Value(const char* name, std::string& v) override { Put(name, v); }
  void Value(const char* name, Vector2& v) override {
    Json o = Json::object();
    o["x"] = Number(v.x);
    o["y"] = Number(v.y);
    Put(name, std::move(o));
  }
  void Value(const char* name, Vector3& v) override {
    Json o = Json::object();
    o["x"] = Number(v.x);
    o["y"] = Number(v.y);
    o["z"] = Number(v.z);
    Put(name, std::move(o));
  }
  void Value(const char* name, Vector4& v) override { PutXyzw(name, v.x, v.y, v.z, v.w); }
  void Value(const char* name, Quaternion& v) override { PutXyzw(name, v.x, v.y, v.z, v.w); }
  void Value(const char* name, Color& v) override {
    Json o = Json::object();
    o["r"] = Number(v.r);
    o["g"] = Number(v.g);
    o["b"] = Number(v.b);
    o["a"] = Number(v.a);
    Put(name, std::move(o));
  }
  void Value(const char* name, AnimationCurve& curve) override {
    Json keys = Json::array();
    for (const Keyframe& k : curve.keys) {
      Json key = Json::object();
      key["time"] = Number(k.time);
      key["value"] = Number(k.value);
      key["inTangent"] = Number(k.inTangent);
      key["outTangent"] = Number(k.outTangent);
      keys.push_back(std::move(key));
    }
    Json o = Json::object();
    o["keys"] = std::move(keys);
    Put(name, std::move(o));
  }
  // The null still takes up a place, so in a list of handles the positions of the elements are the
  // same in the text as in the record.
  void Ref(const char* name, RefBase&) override { Put(name, nullptr); }

  bool BeginObject(const char* name) override {
    // The pointer must be to the value stored in the tree, which Put returns, and not to the
    // temporary passed in; the fields that follow are added through it.
    stack_.push_back(&Put(name, Json::object()));
    return true;
  }
  void EndObject() override { stack_.pop_back(); }
  size_t BeginArray(const char* name, size_t size) override {
    stack_.push_back(&Put(name, Json::array()));
    return size;
  }
  void EndArray() override { stack_.pop_back(); }

 private:
  void PutXyzw(const char* name, float x, float y, float z, float w) {
    Json o = Json::object();
    o["x"] = Number(x);
    o["y"] = Number(y);
    o["z"] = Number(z);
    o["w"] = Number(w);
    Put(name, std::move(o));
  }

  // Only the innermost container grows, so the pointers on the stack stay valid.
  Json& Put(const char* name, Json value) {
    Json& top = *stack_.back();
    // Elements of a list have no key, so `name` is ignored here and the order of the calls alone
    // decides the position.
    if (top.is_array()) {
      top.push_back(std::move(value));
      return top.back();
    }
    // A null name becomes the empty key, as in the reader's Take. A name used twice in one object
    // finds its first slot again and overwrites it.
    Json& slot = top[name ? name : ""];
    slot = std::move(value);
    return slot;
  }

  std::vector<Json*> stack_;
};

// Walks the tree in step with the field list. Frames point into the tree passed to the
// constructor, which must therefore outlive the reader and stay unchanged. A value that is absent
// or of the wrong type leaves the field alone.
class JsonReader final : public FieldVisitor {
 public:
  using FieldVisitor::Value;
  explicit JsonReader(const ReadJson& root) { stack_.push_back({&root}); }

  bool Reads() const override { return true; }

  void Value(const char* name, bool& v) override {
    const ReadJson* j = Take(name);
    if (j && j->is_boolean()) v = j->get<bool>();
  }
  void Value(const char* name, int& v) override {
    int64_t wide = 0;
    // Goes through 64 bits so that a number too large for an int is refused, not wrapped:
    // 3000000000 fits int64_t but exceeds 2147483647, so the field keeps its value.
    if (Integer(Take(name), wide) && wide >= std::numeric_limits<int>::min() &&
        wide <= std::numeric_limits<int>::max())
      v = static_cast<int>(wide);
  }
  void Value(const char* name, int64_t& v) override { Integer(Take(name), v); }
  void Value(const char* name, float& v) override { ReadFloat(Take(name), v); }
  void Value(const char* name, double& v) override { ReadNumber(Take(name), v); }
  void Value(const char* name, std::string& v) override {
    const ReadJson* j = Take(name);
    if (j && j->is_string()) v = j->get<std::string>();
  }
  void Value(const char* name, Vector2& v) override {
    if (const ReadJson* j = TakeObject(name)) {
      ReadMember(*j, "x", v.x);
      ReadMember(*j, "y", v.y);
    }
  }
  void Value(const char* name, Vector3& v) override {
    if (const ReadJson* j = TakeObject(name)) {
      ReadMember(*j, "x", v.x);
      ReadMember(*j, "y", v.y);
      ReadMember(*j, "z", v.z);
    }
  }
  void Value(const char* name, Vector4& v) override { Xyzw(name, v.x, v.y, v.z, v.w); }
  void Value(const char* name, Quaternion& v) override { Xyzw(name, v.x, v.y, v.z, v.w); }
  void Value(const char* name, Color& v) override {
    if (const ReadJson* j = TakeObject(name)) {
      ReadMember(*j, "r", v.r);
      ReadMember(*j, "g", v.g);
      ReadMember(*j, "b", v.b);
      ReadMember(*j, "a", v.a);
    }
  }
  void Value(const char* name, AnimationCurve& curve) override {
    const ReadJson* j = TakeObject(name);
    // A missing or malformed curve leaves the old keys in place, whereas "keys":[] is a valid list
    // and empties the curve.
    if (!j) return;
    auto it = j->find("keys");
    if (it == j->end() || !it->is_array()) return;
    std::vector<Keyframe> keys;
    for (const ReadJson& element : *it) {
      // An element that is not an object is left out altogether; it does not become a default key.
      // Members missing from an object keep the defaults of Keyframe.
      if (!element.is_object()) continue;
      Keyframe k;
      ReadMember(element, "time", k.time);
      ReadMember(element, "value", k.value);
      ReadMember(element, "inTangent", k.inTangent);
      ReadMember(element, "outTangent", k.outTangent);
      keys.push_back(k);
    }
    // Evaluation needs keys in time order; a hand-edited file may not have them so.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // The sort being stable, keys with the same time stay in file order. Only the keys are
    // replaced; nothing else in the curve is assigned.
    curve.keys = std::move(keys);
  }
  // Take is called for its side effect: in a list it moves on to the next element, without which
  // the following field would read this one's value.
  void Ref(const char* name, RefBase&) override { Take(name); }

  bool BeginObject(const char* name) override {
    const ReadJson* j = TakeObject(name);
    // Nothing is pushed in this case, so EndObject may follow only a true result; otherwise it
    // would pop the parent's frame.
    if (!j) return false;
    stack_.push_back({j});
    return true;
  }
  void EndObject() override { stack_.pop_back(); }
  size_t BeginArray(const char* name, size_t size) override {
    const ReadJson* j = Take(name);
    if (!j || !j->is_array()) {
      // Missing or not a list: the elements keep their values (each Take below finds nothing).
      stack_.push_back({nullptr});
      // A frame was pushed even here, so EndArray is due after each BeginArray, unlike with
      // BeginObject.
      return size;
    }
    stack_.push_back({j});
    // The length comes from the tree, where ParseJson has already cut it to maxArrayLength.
    return j->size();
  }
  void EndArray() override { stack_.pop_back(); }

 private:
  // A null node stands for a list that could not be found. `next` counts only in arrays; objects
  // are looked up by name.
  struct Frame {
    const ReadJson* node;
    size_t next = 0;
  };

  // The value for the next field: by name in an object, by position in a list.
  const ReadJson* Take(const char* name) {
    Frame& frame = stack_.back();
    if (!frame.node) return nullptr;
    if (frame.node->is_array()) {
      // The position advances whether or not the caller can use the value. With [5,"a",7] read
      // into three ints, the second keeps its value and the third still gets 7.
      size_t index = frame.next++;
      return index < frame.node->size() ? &(*frame.node)[index] : nullptr;
    }
    auto it = frame.node->find(name ? name : "");
    return it == frame.node->end() ? nullptr : &*it;
  }

  const ReadJson* TakeObject(const char* name) {
    const ReadJson* j = Take(name);
    return j && j->is_object() ? j : nullptr;
  }

  // Refuses fractions, including 1.0, which the parser stores as a float. `out` is untouched on
  // false.
  static bool Integer(const ReadJson* j, int64_t& out) {
    if (!j || !j->is_number_integer()) return false;
    if (j->is_number_unsigned()) {
      uint64_t u = j->get<uint64_t>();
      // The parser stores non-negative integers as unsigned, so 9223372036854775808 would turn
      // negative in the cast below without this check.
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
      out = static_cast<int64_t>(u);
    } else {
      out = j->get<int64_t>();
    }
    return true;
  }

  void Xyzw(const char* name, float& x, float& y, float& z, float& w) {
    if (const ReadJson* j = TakeObject(name)) {
      ReadMember(*j, "x", x);
      ReadMember(*j, "y", y);
      ReadMember(*j, "z", z);
      ReadMember(*j, "w", w);
    }
  }

  std::vector<Frame> stack_;
};

}  // namespace

namespace json_detail {

// `record` is untyped; `fields` must be the CallFields made for its real type, since that function
// casts it back.
std::string Write(void* record, FieldsFn fields, bool pretty) {
  try {
    Json root = Json::object();
    JsonWriter writer(root);
    fields(record, writer);
    return DumpJson(root, pretty ? 4 : -1);
  } catch (const std::exception& e) {
    Log::Error(std::string("JSON: cannot write record: ") + e.what());
    // A tree that was only partly built is dropped, so the caller gets an empty but valid object.
    return "{}";
  }
}

bool Read(std::string_view text, void* record, FieldsFn fields, const JsonLimits& limits) {
  ReadJson root;
  JsonParseResult parsed = ParseJson(text, root, limits);
  if (!parsed.ok) {
    Log::Error("JSON: cannot read record, text is not valid JSON: " + parsed.error);
    return false;
  }
  // Valid JSON such as [1,2] or 42 stops here, before a field is visited.
  if (!root.is_object()) {
    Log::Error(std::string("JSON: cannot read record, expected an object but found ") +
               root.type_name());
    return false;
  }
  // A cut list is not a failure: the kept elements are still read and the result can be true. Only
  // the first cut array is named by path; the others are just counted.
  if (parsed.arraysCut > 0) {
    Log::Warning("JSON: " + std::to_string(parsed.arraysCut) + " list(s) longer than " +
                 std::to_string(limits.maxArrayLength) + " elements cut to that length (" +
                 parsed.firstCutPath + (parsed.arraysCut > 1 ? " and others)" : ")"));
  }
  try {
    JsonReader reader(root);
    fields(record, reader);
  } catch (const std::exception& e) {
    Log::Error(std::string("JSON: reading record failed part way: ") + e.what());
    return false;
  }
  return true;
}

}  // namespace json_detail
}  // namespace engine
