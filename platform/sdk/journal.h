#pragma once
// The SDK journal: every call into a simulated service, and every callback it makes, in order,
// with its arguments, the thread it ran on and the engine clock's time. Tests read it from
// memory; the running game also appends each entry as one JSON line to <dir>/<service>.jsonl
// (dir is the data folder's journal/), so a developer can read a run afterwards.
//
// Secrets (keys, unit ids, tokens) never go in whole: callers pass them through Mask(). Safe to
// call from any thread; entries from all threads share one order.
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine::sdk {

struct JournalEntry {
  int64_t seq = 0;      // order across every service
  std::string service;  // "ads", "direct_ads", "analytics", ... (also the file name)
  std::string call;     // method or callback name, as the interface spells it
  nlohmann::ordered_json args = nlohmann::ordered_json::object();
  std::string thread;  // "main", "sdk" (the SDK thread) or "other"
  double time = 0;     // the engine clock's real seconds (simulated in tests)
  int64_t frame = 0;   // the engine's frame count
};

class Journal {
 public:
  static void Write(std::string_view service, std::string_view call,
                    nlohmann::ordered_json args = nlohmann::ordered_json::object());

  static std::vector<JournalEntry> Entries();
  static std::vector<JournalEntry> Entries(std::string_view service);
  // The call names of one service in order (the shape most tests check).
  static std::vector<std::string> Calls(std::string_view service);
  // The last entry of this service and call; null json args and empty call when none.
  static JournalEntry Last(std::string_view service, std::string_view call);
  static void Clear();

  // Appends from now on to dir/<service>.jsonl; each file is started afresh by the first entry
  // of its service in this run. An empty path stops writing files.
  static void SetDirectory(const std::filesystem::path& dir);

  // "********abcd": all but the last four characters hidden; four or fewer are hidden whole.
  static std::string Mask(std::string_view secret);

  // The calling thread is the main thread (the engine's). Until one is marked, the first thread
  // that writes is taken as main.
  static void MarkMainThread();
  static bool OnMainThread();
  // Names the calling thread in entries ("sdk" for the SDK thread).
  static void NameThisThread(std::string_view name);
  static std::string ThreadName();

  // Keeps the time stamp of entries written from other threads current (they must not read the
  // clock the main thread advances). The SDK system calls it once per frame.
  static void Tick();
};

// One entry as its JSON line.
nlohmann::ordered_json ToJson(const JournalEntry& entry);

}  // namespace engine::sdk
