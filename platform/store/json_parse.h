#pragma once
// JSON from outside the program (saved files, network replies) read within bounds: nesting
// deeper than a limit makes the text unreadable, and arrays longer than a limit keep only their
// first elements, so a hostile file can neither overflow the stack nor take memory and time out
// of proportion to its size. Objects are kept by member name (a sorted map), so lookups and
// duplicate keys (the last one wins) stay cheap however many members there are.
#include <cstddef>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

struct JsonLimits {
  // Far beyond any record the game writes, far below what the stack can take.
  static constexpr size_t kDefaultMaxDepth = 256;

  size_t maxDepth = kDefaultMaxDepth;
  // Longer arrays keep their first maxArrayLength elements; the rest is read past and dropped.
  size_t maxArrayLength = std::numeric_limits<size_t>::max();
};

struct JsonParseResult {
  bool ok = false;
  // Why the text is unreadable, when it is not.
  std::string error;
  // How many arrays were cut to maxArrayLength, and where the first one sits ("carData.carIds").
  size_t arraysCut = 0;
  std::string firstCutPath;
};

JsonParseResult ParseJson(std::string_view text, nlohmann::json& out,
                          const JsonLimits& limits = {});

// A short description of a value for a log line, never longer than about 80 characters and
// without walking into containers: 42, "abc", an object of 3 members, an array of 2 elements.
std::string DescribeJson(const nlohmann::json& value);

}  // namespace engine
