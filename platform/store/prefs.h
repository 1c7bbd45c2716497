#pragma once
// The preference store: typed values by key in one JSON file (default DataDir()/"prefs.json").
//
// Saving is explicit: Set only changes memory and marks the store dirty; Save() writes the file
// atomically (a temporary file of its own beside it, flushed, renamed over it, the folder
// flushed), so a crash at any moment leaves the old or the new store. A store file that cannot be
// read or parsed is renamed aside (prefs.json.corrupt-<time>) with an error line, and play goes on
// with an empty store. Each key holds one type; getting it as another type gives the default. Safe
// to call from any thread.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
 public:
  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Writes the store if anything changed since it was loaded or last saved. False (and a log
  // line) when the file could not be written; the store stays dirty then.
  static bool Save();
  // A non-empty reason makes the store read-only: changes stay in memory, Save() says why once
  // and returns false. An empty reason makes it writable again.
  static void SetReadOnly(std::string_view reason);
  // True when memory holds changes the file does not.
  static bool Dirty();

  // Uses `file` from now on: forgets the memory state and loads it. The store opens
  // DataDir()/"prefs.json" by itself on first use otherwise.
  static void Open(const std::filesystem::path& file);
  // Forgets the memory state, unsaved changes included, and reads the file again.
  static void Reload();
  // The file in use (opening the default one if nothing is open yet).
  static std::filesystem::path File();
};

}  // namespace engine
