#pragma once
// JSON text as nlohmann lays it out, but with numbers in their shortest round-trip form: its own
// dump is not always shortest, so a float field saved as 0.3f could read "0.30000001192092896".
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// indent < 0: compact; otherwise one member per line, `indent` spaces per level. Strings with
// bad UTF-8 get replacement characters instead of throwing.
std::string DumpJson(const nlohmann::ordered_json& value, int indent = -1);

}  // namespace engine
