#include "platform/store/json_parse.h"

#include <utility>
#include <vector>

namespace engine {
namespace {

using Json = nlohmann::json;

// Keys longer than this are shortened in the path of a cut array; a path is for a log line.
constexpr size_t kPathKeyLength = 40;
constexpr size_t kDescribedTextLength = 60;

// Builds the tree from the parser's events instead of letting the parser build it, so that
// depth and array length are checked as the text streams past: nothing beyond a limit is ever
// allocated, and a dropped element's subtree is only counted through.
class BoundedBuilder {
 public:
  BoundedBuilder(Json& root, const JsonLimits& limits, JsonParseResult& result)
      : root_(root), limits_(limits), result_(result) {}

  bool null() { return Put(nullptr); }
  bool boolean(bool v) { return Put(v); }
  bool number_integer(Json::number_integer_t v) { return Put(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return Put(v); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(v); }
  bool string(Json::string_t& v) { return Put(std::move(v)); }
  bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool key(Json::string_t& k) {
    if (skipDepth_ == 0) key_ = std::move(k);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    result_.error = e.what();
    return false;
  }

 private:
  struct Frame {
    Json* node;
    // How the parent names this container: a (shortened) key, or "[index]".
    std::string label;
    bool cut = false;
  };

  // Where the next value goes, or none when it is dropped.
  Json* Slot(std::string* label) {
    if (stack_.empty()) return &root_;
    Frame& top = stack_.back();
    if (top.node->is_array()) {
      size_t index = top.node->size();
      if (index >= limits_.maxArrayLength) {
        if (!top.cut) NoteCut(top);
        return nullptr;
      }
      top.node->push_back(nullptr);
      if (label) *label = "[" + std::to_string(index) + "]";
      return &top.node->back();
    }
    if (label) *label = key_.substr(0, kPathKeyLength);
    // A repeated key overwrites, as the parser's own tree does.
    return &(*top.node)[key_];
  }

  template <class V>
  bool Put(V&& value) {
    if (skipDepth_ > 0) return true;
    if (Json* slot = Slot(nullptr)) *slot = Json(std::forward<V>(value));
    return true;
  }

  bool Open(Json container) {
    if (++depth_ > limits_.maxDepth) {
      result_.error = "nested deeper than " + std::to_string(limits_.maxDepth) + " levels";
      return false;
    }
    if (skipDepth_ > 0) {
      ++skipDepth_;
      return true;
    }
    std::string label;
    Json* slot = Slot(&label);
    if (!slot) {
      skipDepth_ = 1;
      return true;
    }
    *slot = std::move(container);
    // The parent does not grow while this child is open, so the pointer stays valid.
    stack_.push_back({slot, std::move(label)});
    return true;
  }

  bool Close() {
    --depth_;
    if (skipDepth_ > 0) {
      --skipDepth_;
      return true;
    }
    stack_.pop_back();
    return true;
  }

  void NoteCut(Frame& frame) {
    frame.cut = true;
    if (result_.arraysCut++ > 0) return;
    std::string path;
    for (const Frame& f : stack_) {
      if (f.label.empty()) continue;
      if (!path.empty() && f.label[0] != '[') path += '.';
      path += f.label;
    }
    result_.firstCutPath = path.empty() ? "(top level)" : path;
  }

  Json& root_;
  const JsonLimits& limits_;
  JsonParseResult& result_;
  std::vector<Frame> stack_;
  std::string key_;
  size_t depth_ = 0;
  // Open containers inside a dropped element (0: not dropping).
  size_t skipDepth_ = 0;
};

}  // namespace

JsonParseResult ParseJson(std::string_view text, nlohmann::json& out, const JsonLimits& limits) {
  JsonParseResult result;
  out = nullptr;
  BoundedBuilder builder(out, limits, result);
  bool ok = false;
  try {
    ok = Json::sax_parse(text.data(), text.data() + text.size(), &builder);
  } catch (const std::exception& e) {
    result.error = e.what();
  }
  if (!ok) {
    if (result.error.empty()) result.error = "unreadable JSON";
    out = nullptr;
    return result;
  }
  result.ok = true;
  return result;
}

std::string DescribeJson(const nlohmann::json& value) {
  switch (value.type()) {
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::string: {
      const std::string& s = value.get_ref<const std::string&>();
      if (s.size() <= kDescribedTextLength)
        return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
      return Json(s.substr(0, kDescribedTextLength))
                 .dump(-1, ' ', false, Json::error_handler_t::replace) +
             "...";
    }
    default:
      return value.dump();
  }
}

}  // namespace engine
