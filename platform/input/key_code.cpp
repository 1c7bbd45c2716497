/*
 * Converts between key codes and their names through one table indexed by the code's numeric
 * value, so both directions agree.
 */
#include "platform/input/key_code.h"

#include <array>

namespace engine {
namespace {

// Order matters: a name's index is its key's value, so "Alpha1" at index 8 stands for code 8. A
// key inserted in the enum needs its name at the same place here, or later names shift.
constexpr std::array<std::string_view, static_cast<int>(KeyCode::Count)> kNames = {
    "None",      "Backspace",  "Tab",         "Return",
    "Escape",    "Space",      "Delete",      "Alpha0",
    "Alpha1",    "Alpha2",     "Alpha3",      "Alpha4",
    "Alpha5",    "Alpha6",     "Alpha7",      "Alpha8",
    "Alpha9",    "A",          "B",           "C",
    "D",         "E",          "F",           "G",
    "H",         "I",          "J",           "K",
    "L",         "M",          "N",           "O",
    "P",         "Q",          "R",           "S",
    "T",         "U",          "V",           "W",
    "X",         "Y",          "Z",           "UpArrow",
    "DownArrow", "RightArrow", "LeftArrow",   "Insert",
    "Home",      "End",        "PageUp",      "PageDown",
    "F1",        "F2",         "F3",          "F4",
    "F5",        "F6",         "F7",          "F8",
    "F9",        "F10",        "F11",         "F12",
    "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt",   "RightAlt",   "Minus",       "Equals",
    "Comma",     "Period",     "Slash",
};

}  // namespace

KeyCode KeyFromName(std::string_view name) {
  // Exact, case-sensitive search. It starts at 1 because index 0 is also the result for an unknown
  // name.
  for (size_t i = 1; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<KeyCode>(i);
  return KeyCode::None;
}

std::string_view KeyName(KeyCode key) {
  int i = static_cast<int>(key);
  // Codes outside the table read as "None".
  if (i < 0 || i >= static_cast<int>(kNames.size())) return kNames[0];
  return kNames[i];
}

}  // namespace engine
