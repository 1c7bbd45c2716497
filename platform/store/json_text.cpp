/*
 * Prints a JSON tree by recursion, appending to one string that is passed down through the levels.
 * Append lays out objects and arrays itself and sends strings to AppendString and floating-point
 * numbers to AppendNumber, because those two need other settings or another format than the
 * library's default dump.
 */
#include "platform/store/json_text.h"

#include <charconv>
#include <cmath>

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

void AppendNumber(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  // The shortest form of a double needs at most 24 characters, so to_chars cannot run out of room.
  // It writes no terminating zero, hence the length taken from result.ptr.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  out += text;
  // Keeps the number a float when read back ("2.0", not "2").
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void AppendString(std::string& out, const std::string& s) {
  out += Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// `depth` is the level of the value itself: its members go one level deeper and its closing
// bracket returns to it. With an indent of 2 at depth 1, members get 4 spaces and the bracket 2.
void Append(std::string& out, const Json& value, int indent, int depth) {
  auto newline = [&](int level) {
    if (indent < 0) return;
    out.push_back('\n');
    out.append(static_cast<size_t>(indent) * static_cast<size_t>(level), ' ');
  };
  switch (value.type()) {
    case Json::value_t::object: {
      // Without this case an indented empty object would be split over two lines.
      if (value.empty()) {
        out += "{}";
        return;
      }
      out.push_back('{');
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        if (!first) out.push_back(',');
        first = false;
        newline(depth + 1);
        AppendString(out, key);
        out += indent < 0 ? ":" : ": ";
        Append(out, member, indent, depth + 1);
      }
      newline(depth);
      out.push_back('}');
      return;
    }
    case Json::value_t::array: {
      if (value.empty()) {
        out += "[]";
        return;
      }
      out.push_back('[');
      bool first = true;
      for (const Json& element : value) {
        if (!first) out.push_back(',');
        first = false;
        newline(depth + 1);
        Append(out, element, indent, depth + 1);
      }
      newline(depth);
      out.push_back(']');
      return;
    }
    case Json::value_t::string:
      AppendString(out, value.get_ref<const std::string&>());
      return;
    case Json::value_t::number_float:
      AppendNumber(out, value.get<double>());
      return;
    default:
      // Integers, booleans and null print the same either way.
      out += value.dump();
      return;
  }
}

}  // namespace

std::string DumpJson(const nlohmann::ordered_json& value, int indent) {
  std::string out;
  Append(out, value, indent, 0);
  return out;
}

}  // namespace engine
